// The locator: the engine's mouse, with its mode machine, the pointer
// position and the text found under the pointer. On a terminal the mouse
// reports of the terminal are switched on exactly while the locator is on.
#pragma once
#include <string>

#include "engine/screen/input_event.h"

namespace vorn {

enum class LocatorMode : int {
  kOff = 0,
  kKeyWait = 1,   // read_key waits for a key or a button
  kReadWait = 2,  // read -loc waits for a button or a key
  kIdle = 3,      // on, idle
};

// The mouse driver's virtual screen: 640 by 200 points for 80 by 25 cells.
struct PointerPoint {
  int x = 0, y = 0;
};
PointerPoint point_of_cell(int column, int line);
// The cell of a point, within the screen.
void cell_of_point(PointerPoint point, int& column, int& line);

LocatorMode locator_mode();
bool locator_on();
// sel -loc on: idle, the pointer at point 0, 0; sel -loc off.
void locator_switch_on();
void locator_switch_off();
// read_key shows the pointer while it waits (the mode becomes 1 unless it
// is 2) and hides it when a key or a button comes (1 becomes 3, 2 the mode
// read -loc found, any other 0).
void locator_show_pointer();
void locator_hide_pointer();
// read -loc: the mode it finds is kept, and the mode becomes 2.
void locator_begin_read();
// At the end of the run: the pointer hidden, the locator off.
void locator_shutdown();

// The pointer follows the console's mouse when a report changed it (the
// keyboard takes reports in as they come; a console without a mouse never
// changes it). Returns the buttons newly pressed.
int locator_follow_mouse();
// The buttons held now (bits 1 left, 2 right, 4 middle).
int locator_buttons();
// The pointer's cell (1-based column and line).
void locator_pointer_cell(int& column, int& line);
// mov -loc: the pointer to the point of a cell.
void locator_move_pointer(int column, int line);

// What read -loc takes from the screen line under the pointer.
enum class LocateBy { kWord, kChar, kLine, kPunct, kGraph, kSeparator };
// The text around `index` (0-based) of an 80-character line, as the
// qualifier chooses it; `separator` for kSeparator.
std::string locate_text(const std::string& line, int index, LocateBy by, char separator);

}  // namespace vorn
