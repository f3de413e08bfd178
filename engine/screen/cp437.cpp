/*
 * Converts between CP437 bytes and Unicode both ways from two tables: a byte indexes them
 * directly, while a code point is looked up in a copy sorted by code point. next_cp437 joins UTF-8
 * decoding to that lookup, and to_cp437 steps through a text with it. The two directions differ
 * below 128: cp437_to_unicode gives bytes 0 to 31 and 127 their table symbols, but
 * unicode_to_cp437 returns such codes unchanged.
 */
#include "engine/screen/cp437.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <utility>

namespace vorn {

namespace {

constexpr std::array<uint16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<uint16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

using Pair = std::pair<uint32_t, uint8_t>;

// Code points above 127 with their CP437 character, sorted for lookup.
const std::array<Pair, 128>& reverse_table() {
  // Built once, on the first call; later calls share the same sorted array.
  static const std::array<Pair, 128> table = [] {
    std::array<Pair, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = {kHigh[i], static_cast<uint8_t>(128 + i)};
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

uint32_t cp437_to_unicode(uint8_t ch) {
  if (ch < 32) return kLow[ch];
  if (ch == 127) return 0x2302;
  if (ch < 128) return ch;
  return kHigh[ch - 128];
}

// Three bytes are enough because no table entry exceeds 0xFFFF. Byte 128 gives 0x00C7, which is
// written as 0xC3 0x87.
void append_cp437_utf8(std::string& out, uint8_t ch) {
  uint32_t c = cp437_to_unicode(ch);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int unicode_to_cp437(uint32_t code) {
  if (code < 128) return static_cast<int>(code);
  const auto& table = reverse_table();
  // Byte 0 sorts before the table's bytes, which start at 128, so the search lands on the entry
  // for this code point if there is one.
  auto it = std::lower_bound(table.begin(), table.end(), Pair{code, 0});
  if (it != table.end() && it->first == code) return it->second;
  for (int i = 1; i < 32; ++i)
    if (kLow[static_cast<size_t>(i)] == code) return i;
  if (code == 0x2302) return 127;
  return -1;
}

// The caller must pass i below length. The raw byte goes into out first, so each early return of 1
// leaves it as the result, and a caller's loop advances by at least one byte.
size_t next_cp437(const char* text, size_t length, size_t i, uint8_t& out) {
  const uint8_t b = static_cast<uint8_t>(text[i]);
  out = b;
  if (b < 0x80) return 1;
  const size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (need == 0 || i + need > length) return 1;
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  uint32_t code = b & (0x7F >> need);
  for (size_t k = 1; k < need; ++k) {
    const uint8_t c = static_cast<uint8_t>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 1;
    code = (code << 6) | (c & 0x3F);
  }
  const int mapped = unicode_to_cp437(code);
  if (mapped < 0) return 1;
  out = static_cast<uint8_t>(mapped);
  return need;
}

std::string to_cp437(const char* text) {
  std::string out;
  const size_t length = std::strlen(text);
  out.reserve(length);
  for (size_t i = 0; i < length;) {
    uint8_t ch = 0;
    i += next_cp437(text, length, i, ch);
    out += static_cast<char>(ch);
  }
  return out;
}

std::string cp437_text_to_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    // Bytes below 128 bypass the table so that control codes survive: a line feed stays 10, where
    // append_cp437_utf8 would write the symbol 0x25D9.
    if (c < 0x80)
      out += ch;
    else
      append_cp437_utf8(out, c);
  }
  return out;
}

}  // namespace vorn
