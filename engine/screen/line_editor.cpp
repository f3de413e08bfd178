// The prompt's line editor on a terminal and the command history.
#include "engine/screen/line_editor.h"

#include <cstdio>

#include "engine/screen/console.h"

namespace vorn {

// A small line editor for the prompt on a terminal: printable characters,
// backspace, Esc clears, Enter ends; Ctrl-D on an empty line ends input.
bool console_read_line(std::string& line) {
  line.clear();
  std::fflush(console_stream());
  int start_col = console::wherex();
  for (;;) {
    int key = console::getch();
    if (key < 0) return !line.empty();
    if (key == 0) {
      console::getch();
      continue;
    }
    if (key == '\r' || key == '\n') {
      console::write_text("\n", 1);
      line += '\n';
      return true;
    }
    if (key == 4 && line.empty()) return false;
    if (key == 8) {
      if (!line.empty()) {
        line.pop_back();
        console::write_text("\b \b", 3);
      }
      continue;
    }
    if (key == 27) {
      goto_bottom_column(start_col);
      console::clreol();
      line.clear();
      continue;
    }
    if (key >= 32 && start_col + static_cast<int>(line.size()) < kScreenWidth) {
      char c = static_cast<char>(key);
      line += c;
      console::write_text(&c, 1);
    }
  }
}

const char* history_line(int) { return ""; }

}  // namespace vorn
