#pragma once
// A printer that can say why a job was not delivered.
#include <string>

#include "common/platform/printer.h"

namespace drav {

class DeliveringPrinter : public Printer {
 public:
  // Why the last job could not be begun or went missing on the way; "" when it was delivered.
  virtual const std::string& problem() const = 0;
};

}  // namespace drav
