#pragma once
// Every file under the current folder with its bytes, to show that a refused run changed
// nothing. The snapshots a run takes before it starts are left out: they change no data file.
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/harness.h"

namespace drav::test {

inline std::map<std::string, std::string> folderBytes() {
  std::map<std::string, std::string> files;
  namespace fs = std::filesystem;
  for (auto it = fs::recursive_directory_iterator("."); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_directory() && it->path().filename() == "SNAPSHOTS") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().filename() != "DRAV.LCK")
      files[it->path().generic_string()] = fileBytes(it->path().generic_string());
  }
  return files;
}

}  // namespace drav::test
