#pragma once
// Opening a file the operating system names, outside the file seam, without ever waiting: a
// FIFO, a device or a socket put where a data or settings file belongs would block a plain
// open(2) or read until something writes to it. Only regular files are taken.
#include <sys/types.h>

#include <string>

namespace drav {

// "" when `path` is a regular file or names nothing; otherwise why it cannot stand for one
// ("DRAV.CFG is a FIFO, not a plain file"), naming it `shown` when given.
std::string notPlainFile(const std::string& path, const std::string& shown = "");

// open(2) of `path` with `flags` that never blocks: refused, with `problem`, unless what it
// reaches is a regular file (or a new one made by O_CREAT). The descriptor reads and writes as
// a normal blocking one. -1 when refused or when it cannot be opened.
int openPlainFile(const std::string& path, int flags, mode_t mode, std::string& problem);

// Why the file at `path` cannot keep a secret such as a password ("" when it can): it cannot be
// opened (a symbolic link is not followed), it is no regular file, or it is not this user's alone
// (another may read or write it). `name` names it in the reason ("the mail-password-file PATH").
std::string secretFileProblem(const std::string& path, const std::string& name);
// The same for the file already open as `fd`, found at `path`.
std::string secretFileProblem(int fd, const std::string& path, const std::string& name);

}  // namespace drav
