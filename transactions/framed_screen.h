#pragma once
// The start of the framed screens (the menu, the entry form, the delete form): the screen cleared
// in the text colour and the frame drawn in the frame colour, the text colour set again for the
// labels.
#include "common/console/console.h"

namespace drav::transactions {

inline void clearWithFrame(Console& console, int topRow, int bottomRow, int leftCol, int rightCol) {
  console.setColour(console.colours.text);
  console.clear();
  console.boxedFrame(topRow, bottomRow, leftCol, rightCol);  // in the frame colour
  console.setColour(console.colours.text);
}

}  // namespace drav::transactions
