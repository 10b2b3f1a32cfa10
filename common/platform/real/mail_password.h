#pragma once
// The password of the mail server's login, read only when a message is to be sent and kept in
// memory only: the first line of a program's output, or of a file that only its owner can read.
// Never shown, logged or stored.
#include <string>
#include <vector>

namespace drav {

struct PasswordRead {
  bool ok = false;
  std::string password;
  std::string problem;  // never holds the password
};

// The program is started without a shell, its input empty; it must end with status 0 within
// `seconds`.
PasswordRead passwordFromCommand(const std::vector<std::string>& command, int seconds);
// The file must be a plain file of the current user that no one else may read or write.
PasswordRead passwordFromFile(const std::string& path);

}  // namespace drav
