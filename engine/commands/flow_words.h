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

// True when the word begins with the prefix, compared by the case rule of
// word equality (so "equals" begins with "eq").
inline bool word_begins(const char* word, const char* prefix) {
  if (!word || !prefix) return false;
  for (size_t i = 0; prefix[i]; ++i) {
    unsigned char a = static_cast<unsigned char>(word[i]);
    unsigned char b = static_cast<unsigned char>(prefix[i]);
    if (a == 0) return false;
    if (a == b) continue;
    if (!g_options.case_folding || std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

// The word at index i of a vector whose entries 0 .. count - 1 are valid,
// or the empty text beyond them.
inline char* word_at(int count, char** words, int i) { return token_at(count, words, i); }

// The same cut to 16 bits, as a 16-bit variable receives it.
inline int16_t text_short(const char* text) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(atol32(text))));
}

// True when the word begins with the variable prefix.
inline bool has_var_prefix(const char* word) {
  return word && word[0] == g_options.var_prefix;
}

// The variable prefix as a one-character text, for messages.
inline std::string prefix_text() { return std::string(1, g_options.var_prefix); }

}  // namespace vorn
