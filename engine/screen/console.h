// The console: the operations of a text-mode console library over the cell
// screen, drawn and read through a back end (the terminal, headless, or a
// recording one in tests). Changes reach the device at the points where
// output must show: before input is read or waited for, before a program
// runs, at a delay, at an explicit show, and otherwise at most once a frame.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/screen/cells.h"
#include "engine/screen/console_backend.h"
#include "engine/screen/input_event.h"

namespace vorn {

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
// Puts another back end in place (tests use a recording one); the screen
// is cleared to its start state.
void use_backend(std::unique_ptr<ConsoleBackend> backend);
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
int cursor_type();
// Writes text at the cursor in the current attribute (cprintf): UTF-8 where
// it is valid and in CP437, else byte by byte.
void write_text(const char* text, size_t length);
// The same for text that is CP437 already.
void write_cp437(const char* text, size_t length);
void delay(int milliseconds);

// Input. getch gives PC key codes (0 then the scan code for extended keys),
// -1 at the end of input; mouse reports on the way update mouse().
int getch();
bool kbhit();
// The next event (key, mouse report or end), waiting at most wait_ms
// (negative: no limit); kNone when nothing came in time.
InputEvent next_event(int wait_ms);
MouseReport mouse();
void set_mouse_reporting(bool on);

// Draws what changed now.
void show();
// Draws what changed when a frame's time has passed since the last drawing
// (after each statement, so a long statement does not hide earlier output).
void refresh_due();

// Hands the terminal to an external program (cooked mode, cursor shown)
// and takes it back afterwards.
void suspend();
void resume();
// Puts the terminal back as it was (also called from fatal signals).
void restore_terminal();

}  // namespace console

// The stream the engine uses as "standard output": stdout when headless, a
// stream writing into the cell screen on a terminal.
FILE* console_stream();
// True when both streams are one (the same stream or the same descriptor).
bool same_stream(FILE* a, FILE* b);
// True when the stream is the console (standard output).
bool is_console_stream(FILE* stream);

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
// The statement's output stream (the console, a redirection file or a pipe
// file), after console_prepare.
FILE* current_output();

}  // namespace vorn
