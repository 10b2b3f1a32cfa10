/*
 * Gives the lines a statement page holds, from a form code or from the system file that names one.
 */
#include "common/data/printer_stream.h"

#include "common/data/system_file.h"

namespace drav {

int formLength(char formCode) {
  switch (formCode) {
    case 'A':
    case 'H':
      return 42;
    case 'D':
    case 'E':
    case 'F':
    case 'I':
    case 'X':
      return 60;
    default:
      return 64;
  }
}

int installationFormLength(FileSystem& fs, const std::string& systemPath) {
  std::string bytes;
  // An unreadable file is no error here: it gives the 64 lines of the blank code.
  if (!readWholeFile(fs, systemPath, bytes)) return formLength(' ');
  const std::string code = decodeSystemRecord(bytes).formCode;
  return formLength(code.empty() ? ' ' : code[0]);
}

}  // namespace drav
