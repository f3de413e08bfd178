// The screen, keyboard and locator commands as the rest of the engine calls
// them: the screen command family the dispatcher tries, read and sel, the
// screen output of echo and echoblock, and the listings of list.
#pragma once

namespace vorn {

// mov, scroll, scr, box and lin: -1 when token 1 is none of them, else the
// command's status.
int screen_command(int count, char** tok);
int cmd_read(int count, char** tok);
int cmd_sel(int count, char** tok);

// The screen settings sel shares with scr -sel: -charset, -curs and -scr.
// -1 when token 2 is none of them, else 0 or the report's result.
int screen_settings(int count, char** tok);

// echo -scr/-cen: the text at the move position; 0 or the report's result.
int screen_text_output(const char* option_name, const char* text);
// echoblock -scr/-cen: the block's lines from the move position on; 0, or
// -1 when a line failed.
int screen_block_output(const char* option_name);

// list -scr: the screen status when the word begins with "scr", else -1.
int print_screen_status(const char* word);
// list -loc: the locator status.
int print_locator_status();

}  // namespace vorn
