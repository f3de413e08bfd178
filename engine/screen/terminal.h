// The terminal back end: shows the cell screen with ANSI sequences.
#pragma once
#include <cstdint>

namespace vorn::terminal {

bool open();          // true when standard output is a terminal we drive
bool active();
void present();       // draws the cells that changed
void suspend();
void resume();
void restore();       // terminal modes and attributes as at start
int input_fd();       // where keys come from
void forget_shown();  // forces a full redraw

}  // namespace vorn::terminal
