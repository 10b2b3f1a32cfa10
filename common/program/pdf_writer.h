#pragma once
// The bytes of a PDF of text pages, a page at a time: one font (Courier at 12 points, WinAnsi),
// each page a compressed content stream of lines placed by their baselines. The layout of the file
// is the one this system's PDFs have always had (catalog, page tree, producer, font, then each
// page's object, content stream and its length, the cross-reference table), so that a document set
// again gives the same bytes.
//
// The page tree comes before the pages in the file and lists every one, so nothing can reach
// the file before the last page is known. Each page is made into its final bytes as it is added
// and handed to a PdfPageStore (memory, or a file when large), which keeps no more than those;
// finish() then writes the head, the store's bytes with the tree's nodes between them, and the
// table. Writing goes through a caller's sink, so this holds no file of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace drav {

// Takes bytes; false when they could not be taken (the writing stops there).
using PdfSink = std::function<bool(std::string_view)>;

// Where the pages' bytes wait for the end of the document, read back once in order.
class PdfPageStore {
 public:
  virtual ~PdfPageStore() = default;
  virtual bool append(std::string_view bytes) = 0;
  // Hands every byte appended, in order and in pieces, to `take`; false when they cannot be read
  // or `take` says false.
  virtual bool readBack(const PdfSink& take) = 0;
};

// A store in memory: for small documents and for the writer's own tests.
class PdfMemoryStore : public PdfPageStore {
 public:
  bool append(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool readBack(const PdfSink& take) override { return bytes_.empty() || take(bytes_); }
  std::size_t size() const { return bytes_.size(); }
  std::string release() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

class PdfWriter {
 public:
  // Pages of `width` by `height` points. With `pagesPerNode`, the page tree has a node for each
  // run of that many pages (a reader's limit on one node's entries); 0 keeps every page in the
  // tree's root.
  PdfWriter(float width, float height, unsigned pagesPerNode, std::unique_ptr<PdfPageStore> store);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // A page: beginPage, its lines, endPage. A line's text is WinAnsi bytes; (x, y) is where its
  // baseline starts, in points from the bottom left corner.
  void beginPage();
  void line(float x, float y, std::string_view text);
  // False when the page could not be compressed or stored.
  bool endPage();
  int pages() const { return static_cast<int>(pages_.size()); }

  // Writes the whole document to `out`; false when `out` or the store failed.
  bool finish(const PdfSink& out);

 private:
  struct PageSizes {
    std::uint32_t page, contents, length;  // the bytes of each of the page's three objects
    std::uint64_t total() const { return std::uint64_t{page} + contents + length; }
  };
  std::uint32_t fontObject() const { return pagesPerNode_ == 0 ? 4 : 5; }
  std::uint32_t pageObject(std::size_t page) const;
  std::uint32_t nodeObject(std::size_t group) const;
  std::size_t groups() const;
  // A page that begins a node of the tree other than the first: the node's object goes first.
  bool startsNode(std::size_t page) const {
    return pagesPerNode_ != 0 && page != 0 && page % pagesPerNode_ == 0;
  }
  std::string head() const;
  std::string font() const;
  std::string node(std::size_t group) const;

  float width_, height_;
  unsigned pagesPerNode_;
  std::unique_ptr<PdfPageStore> store_;
  std::vector<PageSizes> pages_;
  std::string text_;             // the open page's content, before compression
  float textX_ = 0, textY_ = 0;  // where the open page's last line began
};

}  // namespace drav
