#pragma once
// The operator is told of print jobs that were not delivered: when the program next waits for a
// key after the job, the top row shows the reason, with a bell, until that key. The key goes to the
// program as usual and the screen is as it was; nothing else of the run changes.
#include "common/program/routed_printer.h"
#include "common/platform/terminal.h"

namespace drav {

class DeliveryNoticeTerminal : public Terminal {
 public:
  DeliveryNoticeTerminal(Terminal& inner, RoutedPrinter& printer)
      : inner_(inner), printer_(printer) {}
  void present(const ScreenBuffer& screen) override;
  std::string readKey() override;
  void bell() override { inner_.bell(); }
  void suspend() override { inner_.suspend(); }
  void resume() override { inner_.resume(); }
  bool noColour() const override { return inner_.noColour(); }

 private:
  Terminal& inner_;
  RoutedPrinter& printer_;
  ScreenBuffer last_;
};

// The screen with the notice on row 1 (and row 2 when it is longer), centred, white on red.
ScreenBuffer withNotice(const ScreenBuffer& screen, const std::string& notice);

}  // namespace drav
