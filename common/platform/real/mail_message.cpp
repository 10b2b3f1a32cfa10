/*
 * Builds a complete mail as one string: headers, a plain text body and one base64 attachment. Each
 * part is made on its own, joined under a multipart/mixed node and written through GMime to memory
 * with the line ends the caller chose. GMime objects are reference counted, so each local
 * reference is dropped once its new holder has taken its own.
 */
#include "common/platform/real/mail_message.h"

#include <gmime/gmime.h>

#include <mutex>

namespace drav {
namespace {

// GMime must be initialised before use; the once flag lets several threads build their first
// message together.
void startGmime() {
  static std::once_flag started;
  std::call_once(started, [] { g_mime_init(); });
}

// The domain of the sender's address, for the Message-ID.
std::string domainOf(const std::string& address) {
  // The last @ counts, since a quoted local part may hold one too.
  const std::size_t at = address.rfind('@');
  return at == std::string::npos ? "localhost" : address.substr(at + 1);
}

// The caller owns the returned reference and must release it.
GMimeObject* textPart(const std::string& body) {
  GMimeTextPart* text = g_mime_text_part_new_with_subtype("plain");
  g_mime_text_part_set_text(text, body.c_str());
  return GMIME_OBJECT(text);
}

GMimeObject* attachmentPart(const MailAttachment& attachment) {
  const std::string& type = attachment.contentType;
  // "application/pdf" becomes type "application" and subtype "pdf".
  const std::size_t slash = type.find('/');
  GMimePart* part = g_mime_part_new_with_type(type.substr(0, slash).c_str(),
                                              type.substr(slash + 1).c_str());
  GMimeStream* stream =
      g_mime_stream_mem_new_with_buffer(attachment.bytes.data(), attachment.bytes.size());
  // DEFAULT marks the stream as raw bytes; base64 is applied only when the message is written.
  GMimeDataWrapper* content =
      g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
  g_object_unref(stream);
  g_mime_part_set_content(part, content);
  g_object_unref(content);
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  g_mime_part_set_filename(part, attachment.fileName.c_str());
  g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
  return GMIME_OBJECT(part);
}

}  // namespace

std::string mimeMessage(const MailMessage& message, LineEnds ends) {
  startGmime();
  GMimeMessage* mime = g_mime_message_new(TRUE);
  g_mime_message_add_mailbox(mime, GMIME_ADDRESS_TYPE_FROM, nullptr, message.from.c_str());
  g_mime_message_add_mailbox(mime, GMIME_ADDRESS_TYPE_TO, nullptr, message.to.c_str());
  g_mime_message_set_subject(mime, message.subject.c_str(), "utf-8");
  GDateTime* now = g_date_time_new_now_local();
  g_mime_message_set_date(mime, now);
  g_date_time_unref(now);
  char* id = g_mime_utils_generate_message_id(domainOf(message.from).c_str());
  g_mime_message_set_message_id(mime, id);
  g_free(id);

  GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
  GMimeObject* text = textPart(message.body);
  GMimeObject* attached = attachmentPart(message.attachment);
  // The body goes in first so that mail readers show it ahead of the attachment.
  g_mime_multipart_add(mixed, text);
  g_mime_multipart_add(mixed, attached);
  g_object_unref(text);
  g_object_unref(attached);
  g_mime_message_set_mime_part(mime, GMIME_OBJECT(mixed));
  g_object_unref(mixed);

  // A clone is changed because the default options are shared by the whole process.
  GMimeFormatOptions* options = g_mime_format_options_clone(g_mime_format_options_get_default());
  g_mime_format_options_set_newline_format(
      options, ends == LineEnds::Network ? GMIME_NEWLINE_FORMAT_DOS : GMIME_NEWLINE_FORMAT_UNIX);
  GMimeStream* out = g_mime_stream_mem_new();
  g_mime_object_write_to_stream(GMIME_OBJECT(mime), options, out);
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
  // The array belongs to the stream, so it is copied before the stream is released.
  std::string written(reinterpret_cast<const char*>(bytes->data), bytes->len);
  g_object_unref(out);
  g_mime_format_options_free(options);
  g_object_unref(mime);
  return written;
}

}  // namespace drav
