// The locator's commands: sel -loc, read -loc, mov -loc and the locator
// listing of list -loc.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/locator.h"
#include "engine/commands/screen_commands.h"
#include "engine/commands/screen_words.h"
#include "engine/commands/set.h"
#include "engine/frame/errors.h"
#include "engine/frame/words.h"
#include "engine/screen/cells.h"
#include "engine/screen/console.h"
#include "engine/screen/cp437.h"
#include "engine/screen/keyboard.h"
#include "engine/screen/locator.h"
#include "engine/vars/pattern.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

// The qualifier after "by": a name, or any single character as a
// separator. false for anything else.
bool locate_qualifier(char* word, LocateBy& by, char& separator) {
  // The quotes come off in the caller's word first, so a quoted separator such as "," is down to
  // one character when its length is tested below.
  strip_quotes(word);
  static const struct {
    const char* name;
    LocateBy by;
  } kQualifiers[] = {{"word", LocateBy::kWord},
                     {"char", LocateBy::kChar},
                     {"line", LocateBy::kLine},
                     {"punct", LocateBy::kPunct},
                     {"graph", LocateBy::kGraph}};
  for (const auto& q : kQualifiers)
    if (word_equal(word, q.name)) {
      by = q.by;
      return true;
    }
  // The length counts bytes, so an empty word and a character of several bytes are both refused.
  if (std::strlen(word) != 1) return false;
  by = LocateBy::kSeparator;
  separator = word[0];
  return true;
}

// Line `line` of the screen as 80 characters, a character 0 as a blank.
std::string screen_line(int line) {
  uint16_t cells[kScreenWidth] = {};
  console::gettext(1, line, kScreenWidth, line, cells);
  std::string text(kScreenWidth, ' ');
  for (int i = 0; i < kScreenWidth; ++i) {
    // A cell holds the character in its low byte and the colour attribute in its high byte, which
    // is dropped here.
    const char c = static_cast<char>(cells[i] & 0xFF);
    if (c != 0) text[static_cast<size_t>(i)] = c;
  }
  return text;
}

// Only blanks at the two ends go; "  a b " becomes "a b".
std::string without_outer_blanks(std::string text) {
  pattern_replace(text, "^ +", "", "first");
  pattern_replace(text, " +$", "", "first");
  return text;
}

bool is_button_name(const std::string& name) { return name == "m1" || name == "m2" || name == "m3"; }

}  // namespace

// A word other than on or off is reported and leaves the locator as it was.
int locator_select(const char* word) {
  if (word_equal(word, "on"))
    locator_switch_on();
  else if (word_equal(word, "off"))
    locator_switch_off();
  else
    return report_here("Unknown locator mode '%s'", word);
  return 0;
}

// Waits for one key or button press and stores a text in the variable tok[3]. A key gives its
// name; a button gives the screen text under the pointer, cut out as the qualifier says, by word
// when there is none.
int locator_read(int count, char** tok) {
  if (set_args_check(CountRule::at_least, 4, 3, 0, count, tok) != 0) return -1;
  LocateBy by = LocateBy::kWord;
  char separator = 0;
  if (word_equal(token_at(count, tok, 4), "by")) {
    if (!locate_qualifier(token_at(count, tok, 5), by, separator))
      return report_here("Unknown location qualifier");
  } else if (count != 4) {
    return report_here("Wrong argument count");
  }
  // A button still held from an earlier click must be let go first, or it would answer this read
  // at once.
  wait_for_buttons_released();
  locator_begin_read();
  std::string name;
  const KeyRead got = read_key(name);
  if (got != KeyRead::kKey) {
    // read_key gives the mode back only when it waited.
    if (locator_mode() == LocatorMode::kReadWait) locator_hide_pointer();
    if (got == KeyRead::kEnd) return report_here("No more standard input");
    // The other ways a read can end without a key fail with -1 and no report from here, and the
    // variable stays unchanged.
    return -1;
  }
  std::string result = name;
  if (is_button_name(name)) {
    int column = 1, line = 1;
    // The pointer's column counts from 1 and the string from 0, so column 1 looks at index 0. The
    // text is located before the conversion, while one byte is still one screen column.
    locator_pointer_cell(column, line);
    // The screen holds CP437; the value is text in UTF-8, as a script's.
    result = cp437_text_to_utf8(locate_text(screen_line(line), column - 1, by, separator));
  }
  if (var_store(tok[3], without_outer_blanks(result).c_str()) != 0) return report_store();
  return 0;
}

int locator_move(int count, char** tok) {
  if (count != 5) return report_here("Wrong argument count");
  if (!is_integer_word(tok[3]) || !is_integer_word(tok[4]))
    return report_here("Integer argument expected");
  // A number outside the screen is no error but goes to the nearest edge: column 200 becomes 80
  // and 0 becomes 1. Clamping in 64 bits comes before the cast, so a large number cannot wrap into
  // range.
  const int x = static_cast<int>(std::clamp<int64_t>(word_magnitude(tok[3]), 1, kScreenWidth));
  const int y = static_cast<int>(std::clamp<int64_t>(word_magnitude(tok[4]), 1, kScreenHeight));
  locator_move_pointer(x, y);
  return 0;
}

int print_locator_status() {
  const int buttons = locator_buttons();
  // Values other than 0, 1 and 2 are all listed as m3.
  const char* button = buttons == 0 ? "m0" : buttons == 1 ? "m1" : buttons == 2 ? "m2" : "m3";
  int column = 1, line = 1;
  locator_pointer_cell(column, line);
  FILE* out = current_output();
  std::fprintf(out, "loc:button\t%s\n", button);
  std::fprintf(out, "loc:status\t%s\n", locator_on() ? "on" : "off");
  std::fprintf(out, "loc:xcoord\t%u\n", static_cast<unsigned>(column));
  std::fprintf(out, "loc:ycoord\t%u\n", static_cast<unsigned>(line));
  return 0;
}

}  // namespace vorn
