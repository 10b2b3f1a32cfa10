#pragma once
// The real seams, one of each, as programMain() builds them for a program's run.
#include "common/data/journaled_file_system.h"
#include "common/platform/file_system.h"
#include "common/platform/platform.h"
#include "common/program/delivery_notice.h"
#include "common/platform/real/exec_starter.h"
#include "common/platform/real/ncurses_terminal.h"
#include "common/program/routed_printer.h"
#include "common/platform/real/system_clock.h"

namespace drav {

struct RealPlatform {
  NcursesTerminal terminal;
  // Where printed output goes is the installation's printer setting.
  RoutedPrinter printer;
  DeliveryNoticeTerminal screen{terminal, printer};
  ExecStarter starter{terminal};
  SystemClock clock;
  PosixFileSystem disk;
  // Every change to the data files goes through the file engine.
  JournaledFileSystem files{disk};

  Platform& platform() { return platform_; }

 private:
  Platform platform_{screen, printer, starter, clock, files, &disk};
};

}  // namespace drav
