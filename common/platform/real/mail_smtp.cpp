/*
 * Sends mail through one libcurl handle and turns each transfer's result into a delivery outcome.
 * For every message, send clears the per-message state, applies all options anew and runs the
 * transfer; during it libcurl calls back to fetch the message bytes and to pass on the server's
 * lines. The judgement afterwards combines libcurl's code, the reply code, the lines kept and how
 * much was uploaded. That state lives in the object, so one transfer must end before the next
 * begins.
 */
#include "common/platform/real/mail_smtp.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "common/platform/real/mail_message.h"

namespace drav {
namespace {

using Outcome = MailDelivery::Outcome;

std::string seconds(int n) {
  return std::to_string(n) + (n == 1 ? " second" : " seconds");
}

// SMTP submission over libcurl, one handle (and so one connection, reused) for the whole run.
class SmtpTransport final : public MailTransport {
 public:
  explicit SmtpTransport(const SmtpServer& server) : settings_(server) {
    // libcurl's global set-up runs once per process, however many transports are opened, and
    // before the first handle is made.
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
    const std::string& name = server.host;
    const std::string host =
        name.find(':') != std::string::npos && name.front() != '[' ? "[" + name + "]" : name;
    where_ = name + ":" + std::to_string(server.port);
    url_ = std::string(server.security == SmtpServer::Security::Tls ? "smtps://" : "smtp://") +
           host + ":" + std::to_string(server.port);
  }
  ~SmtpTransport() override {
    if (curl_) curl_easy_cleanup(curl_);
  }

  MailDelivery send(const MailMessage& message) override {
    if (!curl_) return {Outcome::Unreachable, "the mail library could not start"};
    upload_ = mimeMessage(message, LineEnds::Network);
    // What an earlier message left here would distort the judgement of this one.
    uploaded_ = 0;
    lastAnswer_.clear();
    refusal_.clear();
    greeted_ = false;
    const std::string from = "<" + message.from + ">";
    // libcurl does not copy this list, so it is freed only after the transfer.
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + message.to + ">").c_str());
    configure(from, recipients);
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(curl_);
    curl_slist_free_all(recipients);
    // The buffer is on this function's stack, so the handle must let go of its address before send
    // returns.
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
    return judge(code, error);
  }

 private:
  void configure(const std::string& from, curl_slist* recipients) {
    // A reset drops the options but keeps the live connection, which is what lets the next message
    // reuse it.
    curl_easy_reset(curl_);
    curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl_, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &SmtpTransport::feed);
    curl_easy_setopt(curl_, CURLOPT_READDATA, this);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload_.size()));
    // CURLUSESSL_ALL makes encryption a condition: if the server does not offer STARTTLS, the
    // transfer fails before any login.
    if (settings_.security == SmtpServer::Security::StartTls)
      curl_easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!settings_.user.empty()) {
      curl_easy_setopt(curl_, CURLOPT_USERNAME, settings_.user.c_str());
      curl_easy_setopt(curl_, CURLOPT_PASSWORD, settings_.password.c_str());
    }
    // A server that says nothing for the time limit has failed; no message takes more than ten.
    const long limit = settings_.timeLimit;
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, limit);
    // Less than one byte per second for the whole limit ends the transfer as timed out. With a
    // limit of 30, the total time allowed below is 300 seconds.
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, limit);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 10 * limit);
    // Only the server's lines are kept (what is sent, the login among it, never is).
    curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &SmtpTransport::heard);
    curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
  }

  // The order of the tests matters: a timeout or failed login is settled first, then failures to
  // reach the server, then its refusals, and only then a broken connection.
  MailDelivery judge(CURLcode code, const char* error) {
    long response = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &response);
    // True once libcurl has fetched every byte, which does not show that the server took the
    // message.
    const bool whole = uploaded_ == upload_.size();
    if (code == CURLE_OK) return {Outcome::Accepted, lastAnswer_};
    // The server's first refusal is preferred, then its last line, then libcurl's own text.
    const std::string answer = !refusal_.empty()     ? refusal_
                               : lastAnswer_.empty() ? std::string(error)
                                                     : lastAnswer_;
    if (code == CURLE_OPERATION_TIMEDOUT) {
      const std::string said = "the mail server at " + where_ + " gave no answer within " +
                               seconds(settings_.timeLimit);
      // The server may have accepted the message though its reply never came, so neither success
      // nor failure can be claimed.
      if (whole) return {Outcome::Uncertain, said + " after the whole message"};
      return {Outcome::Unreachable, said};
    }
    if (code == CURLE_LOGIN_DENIED)
      return {Outcome::Unreachable, "the mail server at " + where_ + " refused the login of " +
                                        settings_.user + ": " + answer};
    if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
        code == CURLE_USE_SSL_FAILED || code == CURLE_SSL_CONNECT_ERROR ||
        code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_UNSUPPORTED_PROTOCOL ||
        code == CURLE_URL_MALFORMAT || !greeted_)
      return {Outcome::Unreachable,
              "the mail server at " + where_ + " cannot be reached: " + std::string(error)};
    // Tested before the upload count, so a message refused after its last byte counts as refused,
    // not uncertain.
    if (response >= 400) return {Outcome::Refused, answer};
    if (whole) return {Outcome::Uncertain, "the connection ended after the whole message: " + answer};
    return {Outcome::Refused, std::string(error)};
  }

  // Copies the next piece and moves the position on. For 40000 bytes and a 16384-byte buffer the
  // calls return 16384, 16384 and 7232; a further call returns 0, which means the end of the data.
  static size_t feed(char* buffer, size_t size, size_t count, void* self) {
    auto* t = static_cast<SmtpTransport*>(self);
    const std::size_t n = std::min(size * count, t->upload_.size() - t->uploaded_);
    std::copy_n(t->upload_.data() + t->uploaded_, n, buffer);
    t->uploaded_ += n;
    return n;
  }

  static int heard(CURL*, curl_infotype type, char* data, size_t size, void* self) {
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* t = static_cast<SmtpTransport*>(self);
    // The data is not null-terminated, so its size must be given.
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) {
      t->lastAnswer_ = line;
      t->greeted_ = true;
      // The first refusal is the answer that counts; a QUIT's "221 Bye" follows it.
      if ((line[0] == '4' || line[0] == '5') && t->refusal_.empty()) t->refusal_ = line;
    }
    return 0;
  }

  // A copy that includes the password, since the login is set again after each reset.
  SmtpServer settings_;
  CURL* curl_ = nullptr;
  std::string url_, where_;
  std::string upload_;
  std::size_t uploaded_ = 0;
  std::string lastAnswer_;
  std::string refusal_;
  bool greeted_ = false;
};

}  // namespace

std::unique_ptr<MailTransport> openSmtpTransport(const SmtpServer& server) {
  return std::make_unique<SmtpTransport>(server);
}

}  // namespace drav
