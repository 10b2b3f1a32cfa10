/*
 * Writes labels as lines of text and cuts such text back into labels of four lines.
 */
#include "common/data/label_file.h"

#include "common/data/printer_stream.h"

namespace drav {

void addLabel(std::string& labels, const Label& label) {
  for (const std::string& line : label) {
    labels += line;
    labels += kPrinterLineEnd;
  }
}

bool appendToLabelFile(FileSystem& fs, const std::string& path, std::string_view bytes) {
  return appendToFile(fs, path, bytes);
}

std::vector<Label> readLabels(std::string_view file) {
  std::vector<Label> labels;
  int line = 0;
  while (!file.empty()) {
    std::size_t end = file.find(kPrinterLineEnd);
    const std::string_view text = file.substr(0, end);
    // With no line end left, `end` is npos and adding to it would wrap round, so the rest is taken
    // whole and the loop ends.
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + kPrinterLineEnd.size());
    if (line == 0) labels.emplace_back();
    labels.back()[static_cast<std::size_t>(line)] = std::string(text);
    line = (line + 1) % kLabelLines;
  }
  return labels;
}

}  // namespace drav
