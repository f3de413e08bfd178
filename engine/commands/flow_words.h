// Small word helpers shared by the conditionals, loops and text blocks.
#pragma once
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/commands/set.h"
#include "engine/expr/eval.h"
#include "engine/frame/options.h"

namespace vorn {

// A number read as atol reads it, cut to 16 bits as a 16-bit variable
// receives it.
inline int16_t text_short(const char* text) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(atol32(text))));
}

// The variable prefix as a one-character text, for messages.
inline std::string prefix_text() { return std::string(1, g_options.var_prefix); }

}  // namespace vorn
