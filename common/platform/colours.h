#pragma once
// The five colour roles; the system file's display mode picks one of the two sets.

namespace drav {

struct ColourSet {
  int text = 14;
  int background = 9;
  int frame = 12;
  int field = 11;
  int bright = 15;
  bool monochrome = false;

  static ColourSet colour() { return {}; }
  static ColourSet mono() { return {15, 0, 7, 7, 15, true}; }
};

}  // namespace drav
