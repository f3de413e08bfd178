// The line editor of the prompt, with the command history, and the same
// editing for a line that `read` takes from the terminal.
#pragma once
#include <string>

#include "engine/screen/history.h"
#include "engine/screen/input_event.h"

namespace vorn {

// Edits one line on the last screen line from the cursor column on:
// insert and overwrite, the cursor keys, Home, End, Del, Esc, and at the
// prompt Up and Down through the history. The line ends with Enter; it
// is given with its line feed (at the prompt, leading and trailing blanks
// removed).
class LineEditor {
 public:
  enum class Use {
    kPrompt,                // the engine's prompt: the history is browsed and updated
    kPromptWithoutHistory,  // the prompt with the history switched off
    kInput,                 // a line for `read`: no history, kept as typed
  };
  LineEditor(Use use, CommandHistory& history) : use_(use), history_(history) {}

  // false at the end of input (Ctrl-D on an empty line, Ctrl-Z, the end of
  // standard input); the line typed so far is dropped then.
  bool edit(std::string& out);

 private:
  enum class Step { kGoOn, kFinish, kEnd };

  void begin();
  Step on_key(const InputEvent& event);
  Step on_extended(int scan_code);
  void on_character(char c);
  void on_interrupt();
  void finish(std::string& out);

  bool browsing() const { return use_ == Use::kPrompt; }
  bool at_prompt() const { return use_ != Use::kInput; }
  int column(size_t index) const { return start_column_ + static_cast<int>(index); }
  size_t capacity() const;
  void place_cursor() const;
  // Draws the line from `index` on, and `blanks` blanks after its end.
  void draw_from(size_t index, int blanks) const;
  void set_line(const std::string& text);
  void clear_line();
  void erase_at(size_t index);
  void show_history_entry(int index);
  void word_left();
  void word_right();

  Use use_;
  CommandHistory& history_;
  std::string line_;
  size_t cursor_ = 0;
  int start_column_ = 1;
  bool insert_ = true;
  int history_index_ = -1;  // -1: not browsing
};

// The prompt's line when standard input is a terminal, with or without
// the history. false at the end of input.
bool console_read_line(std::string& line, bool with_history);
// A line that `read` takes from the terminal, edited at the cursor. false
// at the end of input.
bool console_read_input_line(std::string& line);

}  // namespace vorn
