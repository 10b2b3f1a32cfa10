#pragma once
// Everything a program needs from outside, handed to its run().
#include "common/platform/clock.h"
#include "common/platform/file_system.h"
#include "common/platform/printer.h"
#include "common/platform/program_starter.h"
#include "common/platform/terminal.h"

namespace drav {

struct Platform {
  Terminal& terminal;
  Printer& printer;
  ProgramStarter& starter;
  Clock& clock;
  FileSystem& files;
  // The disk beneath `files` (the file engine), where snapshots are made outside every unit of
  // work; a platform that gives none has the plain disk.
  FileSystem* disk = nullptr;

  FileSystem& diskBeneath() {
    static PosixFileSystem plain;
    return disk != nullptr ? *disk : plain;
  }
};

}  // namespace drav
