#pragma once
// The 16 colours of the text palette as curses colour numbers.

namespace drav {

// Palette order: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 white, then the
// bright twins 8-15. Curses counts 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
// 7 white, then 8-15 bright.
int cursesColour(int palette);

struct TerminalColours {
  int foreground = 7;  // curses colour numbers
  int background = 0;
  bool bold = false;  // a bright foreground shown as bold on a terminal of 8 colours
};

// The curses colours for a palette foreground and background on a terminal with
// `terminalColours` colours: with 16 or more each palette colour has its own; with fewer a bright
// foreground is its dim twin in bold and a bright background its dim twin.
TerminalColours terminalColours(int foreground, int background, int terminalColours);

}  // namespace drav
