// The source window: rows 3 to 23 around a line of the stopped script, or
// the call stack in its place, and the search through the script.
#pragma once
#include <cstdint>
#include <string>

namespace vorn_host {

// Draws the window around the line `lines` lines below (negative: above)
// the one holding `position`; returns the start of the line highlighted,
// which becomes the cursor target, the script the stop file.
int32_t draw_source_window(int32_t position, int lines);

// Asks for a pattern at "FIND:> " and looks for the next line that holds
// it, after the line the window is drawn around and round from the top;
// the start of the line found, or the view position.
int32_t search_source();
// The start of the first line from `start` on that holds the pattern,
// going round from the top at the end of the script until `start` again;
// -1 when no line holds it.
int32_t find_line(const std::string& pattern, int32_t start);

}  // namespace vorn_host
