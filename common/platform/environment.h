#pragma once
// Who runs a program, where and when, for the audit records of the history: the host's name,
// the operator's login name, the process, and the time of day to the second.
#include <cstdint>
#include <string>

namespace drav {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::string hostName() = 0;
  virtual std::string loginName() = 0;
  virtual std::int64_t processId() = 0;
  // The time now in UTC, "YYYY-MM-DDTHH:MM:SSZ".
  virtual std::string timestamp() = 0;
};

// The same answers every time (the tests, and a program that set none).
class FixedEnvironment : public Environment {
 public:
  std::string host = "localhost";
  std::string login = "operator";
  std::int64_t pid = 1;
  std::string time = "2000-01-01T00:00:00Z";
  std::string hostName() override { return host; }
  std::string loginName() override { return login; }
  std::int64_t processId() override { return pid; }
  std::string timestamp() override { return time; }
};

}  // namespace drav
