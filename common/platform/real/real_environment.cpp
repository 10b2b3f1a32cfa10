#include "common/platform/real/real_environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace drav {

std::string RealEnvironment::hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

// The login of the terminal's session; the effective user's name when there is none (a
// program started without a terminal).
std::string RealEnvironment::loginName() {
  char name[256] = {};
  if (::getlogin_r(name, sizeof name) == 0 && name[0] != 0) return name;
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name) return entry->pw_name;
  return std::to_string(::geteuid());
}

std::int64_t RealEnvironment::processId() {
  return ::getpid();
}

std::string RealEnvironment::timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (::gmtime_r(&now, &utc) == nullptr) return "";
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

}  // namespace drav
