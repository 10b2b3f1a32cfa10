#include "common/platform/real/exec_starter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace drav {
namespace {

std::string ownFolder() {
  std::array<char, 4096> path{};
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  std::string self(path.data(), static_cast<std::size_t>(n));
  std::size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The folders of a PATH value, each ending in "/"; an empty entry is the current folder.
std::vector<std::string> pathFolders(std::string_view path) {
  std::vector<std::string> folders;
  for (;;) {
    std::size_t colon = path.find(':');
    std::string_view entry = path.substr(0, colon);
    folders.push_back(entry.empty() ? std::string("./")
                                    : std::string(entry) + (entry.back() == '/' ? "" : "/"));
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return folders;
}

}  // namespace

std::vector<std::string> ExecStarter::candidates(const std::string& name) {
  std::vector<std::string> found;
  // A program name is a bare name: nothing with a folder in it is started.
  if (name.empty() || name.find('/') != std::string::npos) return found;
  auto consider = [&](const std::string& folder) {
    std::string path = folder + name;
    if (isExecutableFile(path)) found.push_back(path);
  };
  std::string own = ownFolder();
  if (!own.empty()) consider(own);
  if (const char* path = std::getenv("PATH"))
    for (const std::string& folder : pathFolders(path)) consider(folder);
  return found;
}

bool ExecStarter::start(const std::string& name) {
  std::vector<std::string> paths = candidates(name);
  if (paths.empty()) return false;
  // The terminal stays raw across the exec: the next program takes it as it is, and keys typed
  // meanwhile are neither echoed nor turned into signals. When no exec succeeds this program
  // goes on with its screen as it stands.
  std::fflush(stdout);
  for (const std::string& path : paths) {
    std::string argument0 = name;
    char* argv[] = {argument0.data(), nullptr};
    ::execve(path.c_str(), argv, environ);
  }
  return false;
}

}  // namespace drav
