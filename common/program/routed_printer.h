#pragma once
// The printer of the programs: the stream of every print job, taken where the installation's
// printer setting (DRAV.CFG, read as each job begins) says: appended to a file (LPT1 unless set),
// fed to a command started without a shell, or made a PDF in the PRINTS folder. Jobs that cannot
// be delivered are counted, with the first reason, for the operator to be told once.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/data/local_settings.h"
#include "common/platform/real/delivering_printer.h"

namespace drav {

// Each job fed to the standard input of a command (`lp -d office`), one run per job; its output
// is thrown away. The job is delivered when the command reads all of it and ends with status 0.
// The time the job waits on the command, being fed and then ending, is limited: past the limit
// the command is stopped (TERM, then KILL after the grace) and the job is not delivered.
class CommandPrinter : public DeliveringPrinter {
 public:
  using Duration = std::chrono::steady_clock::duration;
  static constexpr Duration kStopGrace = std::chrono::seconds(2);

  CommandPrinter(std::vector<std::string> command, Duration timeLimit,
                 Duration stopGrace = kStopGrace)
      : command_(std::move(command)), timeLimit_(timeLimit), stopGrace_(stopGrace) {}
  ~CommandPrinter() override { endJob(); }
  bool beginJob() override;
  void write(std::string_view bytes) override;
  void endJob() override;
  const std::string& problem() const override { return problem_; }

 private:
  bool hasEnded();
  void pause(Duration longest);
  void stop();
  void judgeEnd();
  void closePipe();
  std::string named(const std::string& what) const;

  std::vector<std::string> command_;
  Duration timeLimit_;
  Duration stopGrace_;
  int pipe_ = -1;   // the job goes in here, never blocking
  int input_ = -1;  // the command's end, kept to see what it left unread
  int processId_ = -1;
  bool ended_ = false;
  bool stopped_ = false;
  int status_ = 0;
  Duration waited_{};
  std::string problem_;
};

// Each job a PDF, PRINTS/<date>-<time>.pdf in the current folder: pages at form feeds and at the
// form length of the statement form code in DRAV.SYS.
class PdfPrinter : public DeliveringPrinter {
 public:
  explicit PdfPrinter(Paper paper, std::string folder = "PRINTS")
      : paper_(paper), folder_(std::move(folder)) {}
  ~PdfPrinter() override { endJob(); }
  bool beginJob() override;
  void write(std::string_view bytes) override;
  void endJob() override;
  const std::string& problem() const override { return problem_; }
  const std::string& lastFile() const { return lastFile_; }

 private:
  Paper paper_;
  std::string folder_;
  bool inJob_ = false;
  int formLength_ = 64;
  std::string job_;
  std::string problem_;
  std::string lastFile_;
};

class RoutedPrinter : public Printer {
 public:
  // `settingsPath`: the installation's DRAV.CFG, read as each job begins.
  explicit RoutedPrinter(std::string settingsPath = kLocalSettingsFileName)
      : settingsPath_(std::move(settingsPath)) {}
  bool beginJob() override;
  void write(std::string_view bytes) override;
  void endJob() override;

  bool inJob() const { return inJob_; }
  // "2 print jobs were not delivered: <the first reason>", once; "" when every job arrived.
  std::string takeUndelivered();

 private:
  void note(const std::string& problem);

  std::string settingsPath_;
  std::unique_ptr<DeliveringPrinter> route_;
  bool inJob_ = false;
  int undelivered_ = 0;
  std::string firstProblem_;
};

}  // namespace drav
