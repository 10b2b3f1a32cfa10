#pragma once
// SMTP submission over libcurl: STARTTLS or TLS, a login, a time limit on every answer; the
// message built by GMime (mail_message.h). One connection for a whole run, reused.
#include <memory>

#include "common/platform/mail_transport.h"

namespace drav {

std::unique_ptr<MailTransport> openSmtpTransport(const SmtpServer& server);

}  // namespace drav
