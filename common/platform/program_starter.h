#pragma once
// Starting another program of the package by name, replacing this one.
#include <string>

namespace drav {

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // True when the named program took over (the caller then ends its run);
  // false when it could not be found or started, and this program goes on.
  virtual bool start(const std::string& name) = 0;
};

}  // namespace drav
