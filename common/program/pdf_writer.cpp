/*
 * Builds a PDF directly as text, with object numbers that follow from the page count alone. For a
 * page the caller runs beginPage, then line for each text, then endPage, which compresses the
 * text, gives the page's finished objects to the store and keeps only their sizes. finish writes
 * the head, whose counts are not known earlier, copies the pages back from the store and works out
 * the table of object positions from the kept sizes. Numbering, writing order and table have to
 * agree, so a change to one touches the others.
 */
#include "common/program/pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace drav {
namespace {

// The lengths of these pieces give finish the positions of objects 1 to 3.
constexpr std::string_view kHead = "%PDF-1.3\n%\xB7\xBE\xAD\xAA\n";
constexpr std::string_view kCatalog = "1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n";
constexpr std::string_view kInfo =
    "3 0 obj\n<<\n/Producer (Haru Free PDF Library 2.3.0)\n>>\nendobj\n";
constexpr std::size_t kOutputBlock = 1 << 16;

// A number as the file has always written it: at most five decimals, the fraction worked out
// in single precision (so 385.70135498046875 is "385.70136"), without trailing zeros.
std::string number(float value) {
  const double whole = std::fabs(static_cast<double>(value));
  // The 0.000005 rounds to five decimals and is added here as well so that a carry reaches the
  // whole part: 0.999997 gives 1, not 0 with a fraction of 100000.
  const auto integer = static_cast<std::int64_t>(whole + 0.000005);
  const float rest = static_cast<float>(whole - static_cast<double>(integer) + 0.000005);
  auto fraction = static_cast<std::int64_t>(rest * 100000.0f);
  std::string shown = std::to_string(integer);
  if (fraction > 0) {
    char digits[24];
    // Padded to five digits to keep leading zeros: 0.05 gives 5000, then "05000", and "0.05" once
    // the trailing zeros are gone.
    std::snprintf(digits, sizeof digits, "%05lld", static_cast<long long>(fraction));
    std::string_view kept(digits);
    kept = kept.substr(0, kept.find_last_not_of('0') + 1);
    shown += '.';
    shown += kept;
  }
  // A small negative value that rounds to nothing is written "0", not "-0".
  if (value < 0 && shown != "0") shown.insert(0, 1, '-');
  return shown;
}

// A string operand: bytes outside printable ASCII, and those that delimit or escape in PDF,
// as three octal digits.
void appendString(std::string& out, std::string_view text) {
  constexpr std::string_view kEscaped = "#%()/<>[\\]{}";
  out += '(';
  for (unsigned char byte : text) {
    if (byte < 0x20 || byte > 0x7E || kEscaped.find(static_cast<char>(byte)) != kEscaped.npos) {
      // "(" is 40, so the digits are 0, 5 and 0 and it is written \050. Three digits are always
      // given, so a digit that follows in the text is not read as part of the code.
      const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                            static_cast<char>('0' + ((byte >> 3) & 7)),
                            static_cast<char>('0' + (byte & 7))};
      out.append(octal, 4);
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += ')';
}

std::string reference(std::uint32_t object) {
  return std::to_string(object) + " 0 R";
}

// The pages of one node, three objects apart.
std::string pageKids(std::uint32_t first, std::size_t count) {
  // With first 6 and count 2 this lists "6 0 R 9 0 R". The step of 3 holds only inside one node,
  // since a later node's own object comes between.
  std::string out = "/Kids [ ";
  for (std::size_t i = 0; i < count; ++i)
    out += reference(first + 3 * static_cast<std::uint32_t>(i)) + " ";
  return out + "]\n";
}

// Deflate at the default level, one compressor a thread kept from page to page: starting one
// costs more than compressing a page.
class Compressor {
 public:
  Compressor() { ready_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~Compressor() {
    if (ready_) deflateEnd(&stream_);
  }
  bool compress(std::string_view in, std::string& out) {
    if (!ready_ || deflateReset(&stream_) != Z_OK) return false;
    // Room for the worst case, because the single deflate call below must finish the stream; the
    // unused end is cut off afterwards.
    out.resize(deflateBound(&stream_, static_cast<uLong>(in.size())));
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream_.avail_in = static_cast<uInt>(in.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return false;
    out.resize(out.size() - stream_.avail_out);
    return true;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

// Gathers small pieces into blocks for the sink, counting what went out.
class Blocks {
 public:
  explicit Blocks(const PdfSink& out) : out_(out) {}
  bool put(std::string_view bytes) {
    // Counted when put, not when sent, so written() is the position in the file even while bytes
    // wait in the buffer.
    written_ += bytes.size();
    if (buffer_.size() + bytes.size() <= kOutputBlock) {
      buffer_.append(bytes);
      return true;
    }
    if (!flush()) return false;
    // A piece this large skips the buffer; the flush before it keeps the bytes in order.
    if (bytes.size() >= kOutputBlock) return out_(bytes);
    buffer_.append(bytes);
    return true;
  }
  bool flush() {
    if (buffer_.empty()) return true;
    const bool ok = out_(buffer_);
    buffer_.clear();
    return ok;
  }
  std::uint64_t written() const { return written_; }

 private:
  // Held by reference: the sink has to outlive this object.
  const PdfSink& out_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

}  // namespace

PdfWriter::PdfWriter(float width, float height, unsigned pagesPerNode,
                     std::unique_ptr<PdfPageStore> store)
    : width_(width), height_(height), pagesPerNode_(pagesPerNode), store_(std::move(store)) {}

PdfWriter::~PdfWriter() = default;

std::uint32_t PdfWriter::pageObject(std::size_t page) const {
  // Three objects a page, and in a tree of nodes each node after the first before its pages.
  const std::size_t nodesBefore = pagesPerNode_ == 0 ? 0 : page / pagesPerNode_;
  // With 1000 pages a node, page 999 takes fontObject() + 2998 to + 3000, node 1 takes + 3001 and
  // page 1000 begins at + 3002.
  return static_cast<std::uint32_t>(fontObject() + 1 + 3 * page + nodesBefore);
}

std::uint32_t PdfWriter::nodeObject(std::size_t group) const {
  // The first node is object 4, ahead of the font; a later one has the number just before its
  // first page.
  return group == 0 ? 4 : pageObject(group * pagesPerNode_) - 1;
}

std::size_t PdfWriter::groups() const {
  if (pagesPerNode_ == 0) return 0;
  // Rounded up, so 1001 pages at 1000 a node need 2 nodes. An empty tree still has its first node.
  return pages_.empty() ? 1 : (pages_.size() + pagesPerNode_ - 1) / pagesPerNode_;
}

void PdfWriter::beginPage() {
  text_ = "BT\n/F1 12 Tf\n";
  // A text object begins at the page's origin, so the first Td is measured from 0, 0.
  textX_ = 0;
  textY_ = 0;
}

void PdfWriter::line(float x, float y, std::string_view text) {
  // Each line moves from where the last began.
  const float dx = x - textX_;
  const float dy = y - textY_;
  // Lines at 18, 765 and 18, 753 give "18 765 Td" and then "0 -12 Td".
  textX_ += dx;
  textY_ += dy;
  text_ += number(dx) + " " + number(dy) + " Td\n";
  // A text of control bytes alone is moved to but not shown, as the file always had it.
  if (std::all_of(text.begin(), text.end(), [](unsigned char byte) { return byte < 0x20; })) return;
  appendString(text_, text);
  text_ += " Tj\n";
}

bool PdfWriter::endPage() {
  text_ += "ET\n";
  thread_local Compressor compressor;
  thread_local std::string compressed;
  // On failure the page is not recorded, so pages_ lists only pages the store has taken.
  if (!compressor.compress(text_, compressed)) return false;
  const std::size_t page = pages_.size();
  const std::uint32_t object = pageObject(page);
  const std::uint32_t parent = pagesPerNode_ == 0 ? 2 : nodeObject(page / pagesPerNode_);
  // Of a page, only its stored bytes stay: many documents may be open at once.
  text_ = std::string();
  thread_local std::string objects;
  objects.clear();
  objects += std::to_string(object) + " 0 obj\n<<\n/Type /Page\n/MediaBox [ 0 0 " + number(width_) +
             " " + number(height_) + " ]\n/Contents " + reference(object + 1) +
             "\n/Resources <<\n/ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ]\n/Font <<\n/F1 " +
             reference(fontObject()) + "\n>>\n>>\n/Parent " + reference(parent) + "\n>>\nendobj\n";
  const std::size_t pageBytes = objects.size();
  // The length is a reference to the third object, which holds the compressed size as a number.
  objects += std::to_string(object + 1) + " 0 obj\n<<\n/Length " + reference(object + 2) +
             "\n/Filter [ /FlateDecode ]\n>>\nstream\r\n";
  objects += compressed;
  objects += "\nendstream\nendobj\n";
  const std::size_t contentsBytes = objects.size() - pageBytes;
  objects +=
      std::to_string(object + 2) + " 0 obj\n" + std::to_string(compressed.size()) + "\nendobj\n";
  if (!store_->append(objects)) return false;
  // The sizes of the page, contents and length objects, in stored order; finish adds them up to
  // find where each begins.
  pages_.push_back({static_cast<std::uint32_t>(pageBytes),
                    static_cast<std::uint32_t>(contentsBytes),
                    static_cast<std::uint32_t>(objects.size() - pageBytes - contentsBytes)});
  return true;
}

std::string PdfWriter::node(std::size_t group) const {
  const std::size_t first = group * pagesPerNode_;
  // The last node may hold fewer pages than the others.
  const std::size_t count = std::min<std::size_t>(pagesPerNode_, pages_.size() - first);
  return std::to_string(nodeObject(group)) + " 0 obj\n<<\n/Type /Pages\n" +
         pageKids(pageObject(first), count) + "/Count " + std::to_string(count) +
         "\n/Parent 2 0 R\n>>\nendobj\n";
}

std::string PdfWriter::head() const {
  std::string out(kHead);
  out += kCatalog;
  out += "2 0 obj\n<<\n/Type /Pages\n";
  if (pagesPerNode_ == 0) {
    out += pageKids(pageObject(0), pages_.size());
  } else {
    std::string nodes = "/Kids [ ";
    for (std::size_t group = 0; group < groups(); ++group)
      nodes += reference(nodeObject(group)) + " ";
    out += nodes + "]\n";
  }
  out += "/Count " + std::to_string(pages_.size()) + "\n>>\nendobj\n";
  // Has to stay last: finish finds this object by taking its length off the end of the head.
  out += kInfo;
  return out;
}

std::string PdfWriter::font() const {
  return std::to_string(fontObject()) +
         " 0 obj\n<<\n/Type /Font\n/BaseFont /Courier\n/Subtype /Type1\n/Encoding "
         "/WinAnsiEncoding\n>>\nendobj\n";
}

bool PdfWriter::finish(const PdfSink& sink) {
  Blocks out(sink);
  std::string first = head();
  const std::uint64_t info = first.size() - kInfo.size();
  if (pagesPerNode_ != 0) first += node(0);
  const std::uint64_t fontAt = first.size();
  first += font();
  if (!out.put(first)) return false;

  // The pages as stored, each later node put before the first of its pages.
  std::size_t page = 0;
  std::uint64_t pageLeft = 0;  // of the page being copied; 0 between pages
  bool ok = true;
  // The store's pieces may end in the middle of a page. Each is cut at page ends, so that a later
  // node can go in exactly between two pages.
  const bool read = store_->readBack([&](std::string_view piece) {
    while (ok && !piece.empty() && page < pages_.size()) {
      if (pageLeft == 0) {
        if (startsNode(page)) ok = out.put(node(page / pagesPerNode_));
        pageLeft = pages_[page].total();
      }
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(pageLeft, piece.size()));
      ok = ok && out.put(piece.substr(0, take));
      piece.remove_prefix(take);
      pageLeft -= take;
      if (pageLeft == 0) ++page;
    }
    return ok;
  });
  // The page count also catches a store that gave back fewer bytes than it took.
  if (!read || !ok || page != pages_.size()) return false;

  // The table of where each object begins, in the order of their numbers.
  const std::uint64_t table = out.written();
  // Counts object 0 too, which is why 1 is added to the font's number. The first node already lies
  // below that number, so only later nodes are added.
  const std::size_t objects =
      fontObject() + 1 + 3 * pages_.size() + (groups() > 0 ? groups() - 1 : 0);
  ok = out.put("xref\n0 " + std::to_string(objects) + "\n0000000000 65535 f\r\n");
  char entry[24];
  const auto put = [&](std::uint64_t offset) {
    std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n",
                  static_cast<unsigned long long>(offset));
    // Each entry is exactly 20 bytes, as readers find an object's entry by multiplying.
    ok = ok && out.put(std::string_view(entry, 20));
  };
  put(kHead.size());
  put(kHead.size() + kCatalog.size());
  put(info);
  if (pagesPerNode_ != 0) put(info + kInfo.size());
  put(fontAt);
  // Retraces the copying above, node before page, so both loops must keep the same order.
  std::uint64_t at = fontAt + font().size();
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    if (startsNode(p)) {
      put(at);
      at += node(p / pagesPerNode_).size();
    }
    put(at);
    put(at + pages_[p].page);
    put(at + pages_[p].page + pages_[p].contents);
    at += pages_[p].total();
  }
  ok = ok && out.put("trailer\n<<\n/Root 1 0 R\n/Info 3 0 R\n/Size " + std::to_string(objects) +
                     "\n>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
  // The end of the file may still be in the buffer; without this flush it would be lost.
  return ok && out.flush();
}

}  // namespace drav
