// Keys from the terminal or standard input, turned into PC key codes:
// a character code, or 0 followed by a scan code for extended keys.
#pragma once

namespace vorn {

int read_key();        // -1 at the end of input
bool key_available();  // a key is waiting
// Decodes the bytes after ESC; returns the scan code, 0 for a lone Esc, -1
// for a sequence that names no key. `next` yields the following byte or -1
// when none arrives in time.
int decode_escape(int (*next)(void*), void* context);

}  // namespace vorn
