#pragma once
// The printer as the file LPT1 in the current folder, opened for appending for each job. A symlink
// to a printer device or a FIFO read by a spooler, named LPT1, takes the output to a real printer.
#include <string>

#include "common/platform/real/delivering_printer.h"

namespace drav {

class FilePrinter : public DeliveringPrinter {
 public:
  explicit FilePrinter(std::string path = "LPT1") : path_(std::move(path)) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  bool beginJob() override;
  void write(std::string_view bytes) override;
  void endJob() override;
  const std::string& problem() const override { return problem_; }

 private:
  void flushBuffer();

  std::string path_;
  int fd_ = -1;
  std::string buffer_;
  bool failed_ = false;  // a write failed: the rest of the job is dropped
  std::string problem_;
};

}  // namespace drav
