/*
 * Gives a test its own current folder and reads back files, command output and screen text for its
 * assertions. Relative paths land in the temporary folder from TempFolder's constructor until its
 * destructor, which moves back before deleting it.
 */
#include "tests/support/harness.h"

#include <cstdio>

#include <fstream>
#include <random>
#include <sstream>

namespace drav::test {

TempFolder::TempFolder() {
  std::random_device random;
  auto base = std::filesystem::temp_directory_path();
  do {
    path_ = base / ("drav-test-" + std::to_string(random()));
  } while (std::filesystem::exists(path_));
  std::filesystem::create_directories(path_);
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  // The error_code overloads report failures here instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string shellOutput(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // This is a wait status as from waitpid: on Linux exit code 1 arrives as 256, and 0 means
  // success.
  status = ::pclose(pipe);
  return output;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool fileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

ProgramHarness::ProgramHarness() : fixture(files) {}

std::string ProgramHarness::text(int row, int col, int length) const {
  // Columns count from 1: text(8, 27, 25) starts at offset 26 and covers columns 27 to 51.
  return terminal.shown.rowText(row).substr(static_cast<std::size_t>(col - 1),
                                            static_cast<std::size_t>(length));
}

}  // namespace drav::test
