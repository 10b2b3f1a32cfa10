#pragma once
// The real ways out of statements by e-mail, as the mail settings of DRAV.CFG choose: SMTP
// submission to a server (common/platform/real/mail_smtp) or a local sendmail-compatible
// program started without a shell and fed the message, as the printer command is fed a job.
// Both send the same MIME message, built by GMime.
#include <memory>
#include <string>
#include <string_view>

#include "common/data/local_settings.h"
#include "common/platform/mail_transport.h"

namespace drav {

// The transport of `settings`, with the password read now when a login is set. Null, with
// `problem` saying what to set or put right, when the settings cannot work: no server or sender,
// a plain connection to another machine, a password that cannot be read.
std::unique_ptr<MailTransport> openMailTransport(const MailSettings& settings,
                                                 std::string& problem);

// A statement as printed (code page 437, form feeds) as the PDF attached to its message.
bool statementPdf(std::string_view printed, int formLength, Paper paper, std::string& pdf,
                  std::string& problem);

}  // namespace drav
