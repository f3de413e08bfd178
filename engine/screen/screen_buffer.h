// The off-screen buffer as the drawing routines use it (inside the screen
// layer only).
#pragma once
#include <cstdint>

namespace vorn {

// A buffer cell in the current colours (background times 4096 plus
// foreground times 256 plus the character).
uint16_t buffer_cell_of(int character);
// The cell at a position; 0 outside the buffer.
uint16_t buffer_at(int x, int y);
// Stores a cell; positions outside the buffer are ignored.
void buffer_put(int x, int y, uint16_t cell);
// Stores a character at the buffer cursor and moves it one column on.
void buffer_put_char(int character);

}  // namespace vorn
