// Code page 437 and its Unicode equivalents.
#pragma once
#include <cstdint>
#include <string>

namespace vorn {

// The Unicode code point of a CP437 character.
uint32_t cp437_to_unicode(uint8_t ch);
// Appends the UTF-8 form of a CP437 character.
void append_cp437_utf8(std::string& out, uint8_t ch);
// The CP437 character of a code point, or -1 when it has none.
int unicode_to_cp437(uint32_t code);

}  // namespace vorn
