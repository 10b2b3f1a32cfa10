#pragma once
// dravctl recover: an installation put right after a run cut short, and a journal that cannot be
// used set aside after a snapshot so that the programs may change the files again.
#include "tools/command_line.h"

namespace drav::ctl {

// Where a journal set aside goes: into the folder of the snapshot taken before (under its own
// name), or beside it in the installation folder as DRAV.JNL.<snapshot ID> when the snapshot is
// on another disk; never over another file. "" when neither name is free.
std::string journalAsideName(const std::string& snapshotFolder, const std::string& journal,
                             const std::string& snapshotId);

}  // namespace drav::ctl
