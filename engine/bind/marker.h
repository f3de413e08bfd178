// The bind marker: a seven-character field of the initialised data. As
// built it holds seven '#'; in a bound file it holds the offset of the
// script in the file, in seven decimal digits.
#pragma once
#include <cstdint>

namespace vorn {

inline constexpr int kMarkerDigits = 7;
// The largest offset the seven digits hold.
inline constexpr int32_t kMaxBoundOffset = 9'999'999;

// The offset held by the marker as it was loaded with the program; 0 when
// it holds no number from 1 to kMaxBoundOffset.
int32_t marker_offset();
// True while the loaded marker still holds the seven '#' of the engine as
// built (the program is not a bound file).
bool marker_unset();

}  // namespace vorn
