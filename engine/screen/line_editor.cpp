#include "engine/screen/line_editor.h"

#include <cstdio>

#include "engine/screen/console.h"
#include "engine/screen/cp437.h"
#include "engine/screen/key_codes.h"
#include "engine/screen/keyboard.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

// The line ends before this column: the last column stays free, so that
// writing never wraps the last screen line.
constexpr int kEndColumnLimit = 79;

constexpr int kNormalCursor = 2;
constexpr int kSolidCursor = 1;
constexpr int kPlainAttribute = 7;  // light grey on black

// The text as the screen shows it: control characters (a tab) as blanks,
// the others as their CP437 characters.
std::string shown(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c < 32)
      out += ' ';
    else
      append_cp437_utf8(out, c);
  }
  return out;
}

void write_shown(const std::string& text) {
  const std::string bytes = shown(text);
  console::write_text(bytes.data(), bytes.size());
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

size_t LineEditor::capacity() const {
  return start_column_ < kEndColumnLimit ? static_cast<size_t>(kEndColumnLimit - start_column_) : 0;
}

void LineEditor::place_cursor() const { goto_bottom_column(column(cursor_)); }

void LineEditor::draw_from(size_t index, int blanks) const {
  goto_bottom_column(column(index));
  write_shown(line_.substr(index) + std::string(static_cast<size_t>(blanks), ' '));
  place_cursor();
}

void LineEditor::begin() {
  std::fflush(console_stream());
  line_.clear();
  cursor_ = 0;
  start_column_ = console::wherex();
  insert_ = true;
  history_index_ = -1;
  console::setcursortype(kNormalCursor);
  place_cursor();
}

void LineEditor::clear_line() {
  line_.clear();
  cursor_ = 0;
  place_cursor();
  console::clreol();
}

void LineEditor::set_line(const std::string& text) {
  clear_line();
  line_ = text.substr(0, capacity());
  cursor_ = line_.size();
  draw_from(0, 0);
}

void LineEditor::erase_at(size_t index) {
  line_.erase(index, 1);
  cursor_ = index;
  draw_from(index, 1);
}

void LineEditor::show_history_entry(int index) {
  history_index_ = index;
  if (index < 0)
    clear_line();
  else
    set_line(to_cp437(history_.entry(index).c_str()));
}

void LineEditor::word_left() {
  while (cursor_ > 0 && line_[cursor_ - 1] == ' ') --cursor_;
  while (cursor_ > 0 && line_[cursor_ - 1] != ' ') --cursor_;
  place_cursor();
}

void LineEditor::word_right() {
  while (cursor_ < line_.size() && line_[cursor_] != ' ') ++cursor_;
  while (cursor_ < line_.size() && line_[cursor_] == ' ') ++cursor_;
  place_cursor();
}

void LineEditor::on_character(char c) {
  if (line_.size() >= capacity()) return;
  if (insert_ && cursor_ < line_.size()) {
    line_.insert(cursor_, 1, c);
    ++cursor_;
    draw_from(cursor_ - 1, 0);
    return;
  }
  if (cursor_ < line_.size())
    line_[cursor_] = c;
  else
    line_ += c;
  write_shown(std::string(1, c));
  ++cursor_;
  place_cursor();
}

// Ctrl-C: the line is dropped where it stands and the interrupt steps run
// at once; when they return, editing begins again on the next line.
void LineEditor::on_interrupt() {
  cursor_ = line_.size();
  place_cursor();
  console::write_text("\n", 1);
  line_.clear();
  cursor_ = 0;
  run_keyboard_interrupt();
  begin();
}

LineEditor::Step LineEditor::on_extended(int scan_code) {
  switch (scan_code) {
    case scan::kUp:
      if (browsing() && history_index_ + 1 < CommandHistory::kSlots &&
          !history_.entry(history_index_ + 1).empty())
        show_history_entry(history_index_ + 1);
      break;
    case scan::kDown:
      if (browsing() && history_index_ > -1) show_history_entry(history_index_ - 1);
      break;
    case scan::kLeft:
      if (cursor_ > 0) --cursor_;
      place_cursor();
      break;
    case scan::kRight:
      if (cursor_ < line_.size()) ++cursor_;
      place_cursor();
      break;
    case scan::kCtrlLeft: word_left(); break;
    case scan::kCtrlRight: word_right(); break;
    case scan::kHome:
      cursor_ = 0;
      place_cursor();
      break;
    case scan::kEnd:
      cursor_ = line_.size();
      place_cursor();
      break;
    case scan::kIns:
      insert_ = !insert_;
      console::setcursortype(insert_ ? kNormalCursor : kSolidCursor);
      break;
    case scan::kDel:
      if (cursor_ < line_.size()) erase_at(cursor_);
      break;
    default: break;
  }
  return Step::kGoOn;
}

LineEditor::Step LineEditor::on_key(const InputEvent& event) {
  switch (event.code) {
    case key::kExtended: return on_extended(event.scan);
    case key::kEnter:
    case key::kLineFeed: return Step::kFinish;
    case key::kCtrlC: on_interrupt(); return Step::kGoOn;
    case key::kCtrlD: return line_.empty() ? Step::kEnd : Step::kGoOn;
    case key::kCtrlZ: return Step::kEnd;
    case key::kEsc: clear_line(); return Step::kGoOn;
    case key::kBackspace:
      if (cursor_ > 0) erase_at(cursor_ - 1);
      return Step::kGoOn;
    case key::kTab: on_character('\t'); return Step::kGoOn;
    default: break;
  }
  // Other control characters are no text of a command line.
  if (event.code >= 32 && event.code <= 255) on_character(static_cast<char>(event.code));
  return Step::kGoOn;
}

void LineEditor::finish(std::string& out) {
  // At the prompt leading and trailing blanks are dropped; a line for read
  // is kept as typed.
  // The line is edited one CP437 character to a column; it is delivered in
  // UTF-8, as scripts, files and programs hold text, and so kept in the
  // history.
  const std::string line = cp437_text_to_utf8(at_prompt() ? trimmed(line_) : line_);
  if (browsing()) history_.add(line);
  out = line + "\n";
  // With scrolling off the next prompt is written over the same line.
  if (at_prompt() && screen_state().scroll_off) {
    console::textattr(kPlainAttribute);
    console::write_text("\r", 1);
    console::clreol();
  } else {
    console::write_text("\n", 1);
  }
  console::setcursortype(kNormalCursor);
}

bool LineEditor::edit(std::string& out) {
  out.clear();
  begin();
  for (;;) {
    const InputEvent event = next_keyboard_event();
    if (event.kind == InputEvent::Kind::kEnd) return false;
    if (!event.is_key()) continue;
    switch (on_key(event)) {
      case Step::kGoOn: break;
      case Step::kFinish: finish(out); return true;
      case Step::kEnd: console::setcursortype(kNormalCursor); return false;
    }
  }
}

bool console_read_line(std::string& line, bool with_history) {
  LineEditor editor(with_history ? LineEditor::Use::kPrompt : LineEditor::Use::kPromptWithoutHistory,
                    command_history());
  return editor.edit(line);
}

bool console_read_input_line(std::string& line) {
  LineEditor editor(LineEditor::Use::kInput, command_history());
  return editor.edit(line);
}

}  // namespace vorn
