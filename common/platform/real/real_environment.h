#pragma once
// The environment of the running process, from the operating system.
#include "common/platform/environment.h"

namespace drav {

class RealEnvironment : public Environment {
 public:
  std::string hostName() override;
  std::string loginName() override;
  std::int64_t processId() override;
  std::string timestamp() override;
};

}  // namespace drav
