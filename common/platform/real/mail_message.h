#pragma once
// A statement's message in MIME, built by GMime (a mail library Debian keeps, also used by mail
// programs): the From, To, Subject, Date and Message-ID headers encoded as the standards want
// (a subject outside ASCII as an encoded word, long lines folded), a text part and the PDF as a
// base64 attachment with its file name.
#include <string>

#include "common/platform/mail_transport.h"

namespace drav {

enum class LineEnds { Unix, Network };  // LF for a local mail program, CR LF for SMTP

std::string mimeMessage(const MailMessage& message, LineEnds ends);

}  // namespace drav
