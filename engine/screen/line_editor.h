// The line editor of the prompt and its command history.
#pragma once
#include <string>

namespace vorn {

// Reads one line at the prompt when standard input is a terminal (edited on
// the last screen line). false at the end of input.
bool console_read_line(std::string& line);

inline constexpr int kHistorySlots = 25;
// Line `slot` (0 newest .. 24) of the command history; "" when empty.
const char* history_line(int slot);

}  // namespace vorn
