// Code page 437 and its Unicode equivalents.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn {

// The Unicode code point of a CP437 character.
uint32_t cp437_to_unicode(uint8_t ch);
// Appends the UTF-8 form of a CP437 character.
void append_cp437_utf8(std::string& out, uint8_t ch);
// The CP437 character of a code point, or -1 when it has none.
int unicode_to_cp437(uint32_t code);
// The CP437 character that text[i] begins: a UTF-8 sequence when it is
// valid and its character is in CP437, else the byte itself. Returns the
// bytes it took.
size_t next_cp437(const char* text, size_t length, size_t i, uint8_t& out);
// A whole text in CP437 by the same rule.
std::string to_cp437(const char* text);
// A CP437 text in UTF-8: characters from 128 on become their UTF-8 forms,
// the others stay as they are.
std::string cp437_text_to_utf8(const std::string& text);

}  // namespace vorn
