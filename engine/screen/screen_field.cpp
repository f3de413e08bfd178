#include "engine/screen/screen_field.h"

#include "engine/screen/console.h"
#include "engine/screen/keyboard.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

constexpr int kCaret = 179;  // the vertical line after the text

// Buffering is off while the field is edited and comes back with the
// screen copied into the buffer; the cursor shape comes back and the
// cursor goes to the last line, however the field ends.
class FieldScope {
 public:
  FieldScope() : buffered_(screen_state().buff) {
    if (buffered_) {
      put_buffer_on_screen();
      set_buffering(false);
    }
    hide_cursor();
  }
  ~FieldScope() {
    if (buffered_) set_buffering(true);
    restore_cursor_shape();
    goto_bottom_line();
  }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

 private:
  bool buffered_;
};

// A key name of one character is a character typed.
bool is_character(const std::string& name) { return name.size() == 1; }

}  // namespace

void edit_screen_field(int width, std::string& result) {
  FieldScope scope;
  result.clear();
  std::string name;
  do {
    if (read_key(name) != KeyRead::kKey) return;
  } while (name == "backspace");
  if (!is_character(name)) {
    if (name != "enter") result = name;
    return;
  }
  const int x = screen_state().mov_xcoord, y = screen_state().mov_ycoord;
  move_cursor(x, y);
  for (int i = 0; i < width; ++i) put_char(' ');
  const auto put_at = [&](size_t offset, int first, int second) {
    move_cursor(x + static_cast<int>(offset), y);
    put_char(first);
    put_char(second);
  };
  result = name;
  put_at(0, static_cast<unsigned char>(name[0]), kCaret);
  for (;;) {
    if (read_key(name) != KeyRead::kKey) return;
    if (is_character(name)) {
      if (static_cast<int>(result.size()) < width - 1) {
        put_at(result.size(), static_cast<unsigned char>(name[0]), kCaret);
        result += name;
      }
    } else if (name == "backspace") {
      if (!result.empty()) {
        result.pop_back();
        put_at(result.size(), kCaret, ' ');
      }
    } else {
      move_cursor(x + static_cast<int>(result.size()), y);
      put_char(' ');
      if (name != "enter") result = name;
      return;
    }
  }
}

}  // namespace vorn
