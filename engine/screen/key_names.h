// The names by which scripts know keys and mouse buttons ("enter", "up",
// "f1", "k9", "fn104", "m1" ...).
#pragma once
#include <string>

namespace vorn {

// The name of a key in PC codes: `code` the character code, or 0 for an
// extended key with its scan code in `scan`. Ctrl-C (3) has no name and
// gives "".
std::string key_name(int code, int scan);
// The name of a press of the mouse buttons (bits 1 left, 2 right, 4
// middle): "m1", "m2" or "m3"; "" for no button and for values of 8 and
// above.
std::string button_name(int buttons);
// True when the word is a key or button name: the fixed names, "f1" to
// "f9", "fn" and "k" followed by a number from 0 to 140 (read as the
// evaluator's integer test reads it). A single character is no key name.
bool is_key_name(const char* word);

}  // namespace vorn
