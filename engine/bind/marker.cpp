#include "engine/bind/marker.h"

#include <array>
#include <cstdio>

namespace vorn {

namespace {

// The one run of seven '#' in the program file: the binder finds the field
// by searching the file for it, and a bound file carries digits here. It is
// only ever read, through volatile, so the compiler keeps it in the
// initialised data and never folds its value into the code.
volatile char g_bind_marker[kMarkerDigits + 1] = "#######";

std::array<char, kMarkerDigits + 1> loaded_marker() {
  std::array<char, kMarkerDigits + 1> text{};
  for (int i = 0; i < kMarkerDigits; ++i) text[static_cast<size_t>(i)] = g_bind_marker[i];
  return text;
}

}  // namespace

int32_t marker_offset() {
  std::array<char, kMarkerDigits + 1> text = loaded_marker();
  long offset = 0;
  if (std::sscanf(text.data(), "%ld", &offset) != 1) return 0;
  if (offset < 1 || offset > kMaxBoundOffset) return 0;
  return static_cast<int32_t>(offset);
}

bool marker_unset() {
  std::array<char, kMarkerDigits + 1> text = loaded_marker();
  for (int i = 0; i < kMarkerDigits; ++i)
    if (text[static_cast<size_t>(i)] != '#') return false;
  return true;
}

}  // namespace vorn
