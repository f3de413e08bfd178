// echo and the value formats it shares with the screen text output.
#pragma once
#include <string>

namespace vorn {

// The widest column count a format may ask for.
inline constexpr int kMaxFormatWidth = 80;

// Builds the printf format "%" suffix conversion after checking the
// suffix: for "s" an optional sign and digits, for "ld", "lx", "lo" and
// "f" a number whose width is at most 80 and whose precision (after a
// ".") is at most the width. false when the suffix is refused.
bool build_format(const char* suffix, const char* conversion, std::string& format);

}  // namespace vorn
