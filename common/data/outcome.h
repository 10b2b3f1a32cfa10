#pragma once
// The result of a command that checks and writes settings: its exit status and what to tell the
// operator.
#include <string>

namespace drav {

// Exit statuses: 0 done, 1 the work failed, 2 the command line was wrong.
enum class Status { Done = 0, Failed = 1, Usage = 2 };

struct Outcome {
  Status status = Status::Done;
  std::string message;  // for stderr when not Done

  bool ok() const { return status == Status::Done; }
  static Outcome done() { return {}; }
  static Outcome failed(std::string message) { return {Status::Failed, std::move(message)}; }
  static Outcome usage(std::string message) { return {Status::Usage, std::move(message)}; }
};

}  // namespace drav
