#pragma once
// The mailing label file (*.LBL): billing appends one label per statement, the address lines 1 to
// 4 of the statement's address block, each a text line ended by CR LF (an empty line stays an
// empty line). No program reads it back; mail-merge tools and the tests do, by readLabels.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/file_system.h"

namespace drav {

inline constexpr int kLabelLines = 4;
using Label = std::array<std::string, kLabelLines>;

// Writing: labels collect in `labels` and are appended whole.
void addLabel(std::string& labels, const Label& label);
// Appends to the file, creating it when missing (bytes "" only makes sure it exists).
bool appendToLabelFile(FileSystem& fs, const std::string& path, std::string_view bytes);

// The labels of a whole file, four lines each; a last label cut short is filled with empty lines.
std::vector<Label> readLabels(std::string_view file);

}  // namespace drav
