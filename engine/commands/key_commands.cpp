// Keys, read, sel and the locator until they are built: read and sel are
// unknown words, the locator lists nothing and mov -loc only checks its
// words.
#include "engine/commands/screen_commands.h"
#include "engine/commands/screen_words.h"
#include "engine/frame/errors.h"
#include "engine/frame/words.h"

namespace vorn {

int cmd_read(int, char** tok) { return report_here("Unknown command '%s'", tok[1]); }
int cmd_sel(int, char** tok) { return report_here("Unknown command '%s'", tok[1]); }
int print_locator_status() { return 0; }

int locator_move(int count, char** tok) {
  if (count != 5) return report_here("Wrong argument count");
  if (!is_integer_word(tok[3]) || !is_integer_word(tok[4]))
    return report_here("Integer argument expected");
  return 0;
}

}  // namespace vorn
