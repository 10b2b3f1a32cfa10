// The MIME message of a statement as GMime builds it: one header line each, the subject encoded
// when it is not ASCII, the PDF a base64 attachment with its name; the SMTP form with CR LF.
#include <gtest/gtest.h>

#include "common/platform/real/mail_message.h"

namespace drav {
namespace {

MailMessage statement(std::string subject) {
  return {"accounts@acme.example", "ann@example.com", std::move(subject),
          "Dear ANN BROWN,\n\nYour statement is attached.\n",
          {"AB12-101.pdf", "application/pdf", std::string("%PDF-1.3\n\x01\x02 binary", 19)}};
}

// The header lines before the first empty line, unfolded.
std::vector<std::string> headers(const std::string& message) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = message.find('\n', at);
    std::string line = message.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || end == std::string::npos) break;
    if ((line[0] == ' ' || line[0] == '\t') && !lines.empty())
      lines.back() += line;
    else
      lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

int countStarting(const std::vector<std::string>& lines, std::string_view start) {
  int n = 0;
  for (const std::string& line : lines) n += line.starts_with(start);
  return n;
}

TEST(MailMessage, HeadersAreOneLineEachAndTheSubjectCannotAddOne) {
  const std::string text = mimeMessage(statement("Statement 101\r\nBcc: all@example.com"), LineEnds::Unix);
  const std::vector<std::string> lines = headers(text);
  EXPECT_EQ(countStarting(lines, "Subject:"), 1);
  EXPECT_EQ(countStarting(lines, "Bcc:"), 0) << text;
  EXPECT_EQ(countStarting(lines, "To: ann@example.com"), 1) << text;
  EXPECT_EQ(countStarting(lines, "From: accounts@acme.example"), 1) << text;
  EXPECT_EQ(countStarting(lines, "Message-Id:") + countStarting(lines, "Message-ID:"), 1) << text;
  EXPECT_EQ(countStarting(lines, "MIME-Version: 1.0"), 1) << text;
  EXPECT_NE(text.find("filename=AB12-101.pdf"), std::string::npos) << text;
  EXPECT_NE(text.find("Content-Transfer-Encoding: base64"), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(MailMessage, ASubjectOutsideAsciiIsAnEncodedWordAndSmtpLinesEndInCrLf) {
  const std::string text = mimeMessage(statement("Relev\xC3\xA9 101"), LineEnds::Network);
  const std::vector<std::string> lines = headers(text);
  ASSERT_EQ(countStarting(lines, "Subject: =?"), 1) << text;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_EQ(text[at - 1], '\r') << "a bare line feed at byte " << at;
}

}  // namespace
}  // namespace drav
