// What the screen commands share: the names of colours, modes and box
// styles, numbers read from words, and the call that shows the user's
// screen while debugging.
#pragma once
#include <cstdint>

namespace vorn {

// A colour name or an integer (its absolute value); -1 for anything else.
int colour_number(const char* word);
// A mode name or an integer (its absolute value); -1 for anything else.
int mode_number(const char* word);
// A box style name or an integer (its absolute value); -1 for anything else.
int box_style_number(const char* word);

// The suffix of an option name that begins with "screen" or "scr" (the
// width or format after it); null for any other name.
const char* screen_name_suffix(const char* name);

// True when the word is an integer (the evaluator's integer test).
bool is_integer_word(const char* word);
// The word's number (atol on 32 bits), and its absolute value.
int64_t word_number(const char* word);
int64_t word_magnitude(const char* word);
// A 64-bit result brought into int range (positions are clamped after).
int to_int(int64_t value);

// Callback hook 16 when the debugger runs: the user's screen is shown.
void show_user_screen();
// The same, only while buffering is off.
void show_user_screen_unbuffered();

// The screen command family (the dispatcher's fall-back tries them).
int cmd_mov(int count, char** tok);
int cmd_scroll(int count, char** tok);
int cmd_scr(int count, char** tok);
int cmd_box(int count, char** tok);
int cmd_lin(int count, char** tok);

// mov -loc: the locator's part of mov.
int locator_move(int count, char** tok);

}  // namespace vorn
