#pragma once
// The printer seam: a byte stream with job boundaries.
#include <string>
#include <string_view>

namespace drav {

// The sheet a page is laid out on, where a printer makes pages of its own (a PDF).
enum class Paper { Letter, A4 };

class Printer {
 public:
  virtual ~Printer() = default;
  // Open a print job; false when the printer cannot be reached (nothing is printed then).
  virtual bool beginJob() = 0;
  // Bytes exactly as they go to the printer (lines end with CR LF, pages with FF).
  virtual void write(std::string_view bytes) = 0;
  virtual void endJob() = 0;
};

}  // namespace drav
