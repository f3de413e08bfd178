// The console: an 80x25 array of cells (CP437 character in the low byte,
// attribute in the high byte) with the operations of a text-mode console
// library. On a terminal the array is drawn with ANSI sequences; headless
// (no terminal) nothing is drawn and keys come from standard input.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace vorn {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;

struct TextInfo {
  int mode = 3;
  int attribute = 7;
  int width = kScreenWidth;
  int height = kScreenHeight;
  int cursor_x = 1, cursor_y = 1;       // 1-based, relative to the window
  int win_left = 1, win_top = 1, win_right = kScreenWidth, win_bottom = kScreenHeight;
};

namespace console {

// Chooses the back end: the terminal when standard input and output are a
// terminal and `allow_terminal`, else headless.
void init(bool allow_terminal = true);
bool is_terminal();
void gotoxy(int x, int y);   // window-relative, 1-based
int wherex();
int wherey();
void textcolor(int colour);
void textbackground(int colour);
void textattr(int attribute);
int attribute();
void textmode(int mode);
void gettextinfo(TextInfo& info);
void clrscr();
void clreol();
void insline();
void delline();
void window(int left, int top, int right, int bottom);
// Rectangles in screen coordinates; buffers hold (r-l+1)*(b-t+1) cells.
int gettext(int left, int top, int right, int bottom, uint16_t* cells);
int puttext(int left, int top, int right, int bottom, const uint16_t* cells);
uint16_t cell(int x, int y);  // screen coordinates
void setcursortype(int shape);  // 0 hidden, 1 solid, 2 normal
// Writes text at the cursor in the current attribute (cprintf).
void write_text(const char* text, size_t length);
int getch();   // PC key codes: 0 then a scan code for extended keys
bool kbhit();
void delay(int milliseconds);
// Puts the terminal back as it was (also called from fatal signals).
void restore_terminal();

}  // namespace console

// The stream the engine uses as "standard output": stdout when headless, a
// stream writing into the cell screen on a terminal.
FILE* console_stream();

// Engine console routines.
void record_start_screen();
void goto_bottom_line();
void goto_bottom_column(int column);
void restore_start_attribute();
void restore_start_screen();
bool key_waiting();
int start_attribute();
// Readies the console before output to it (outputs repaired, the user's
// screen shown while debugging, the cursor on the last line).
void console_prepare();


}  // namespace vorn

namespace vorn::console {
// Hands the terminal to an external program (cooked mode, cursor shown)
// and takes it back afterwards.
void suspend();
void resume();
}  // namespace vorn::console
