// The screen commands until the screen is built: no screen command words,
// read and sel unknown, screen text written as plain text.
#include "engine/commands/screen_commands.h"

#include <cstdio>

#include "engine/commands/blocks.h"
#include "engine/frame/errors.h"
#include "engine/input/redirect.h"
#include "engine/screen/console.h"

namespace vorn {

int screen_command(int, char**) { return -1; }
int cmd_read(int, char** tok) { return report_here("Unknown command '%s'", tok[1]); }
int cmd_sel(int, char** tok) { return report_here("Unknown command '%s'", tok[1]); }

int screen_text_output(const char*, const char* text) {
  std::fputs(text, current_output());
  return 0;
}

int screen_block_output(const char*) { return plain_echoblock(); }
int print_screen_status(const char*) { return 0; }
int print_locator_status() { return 0; }

}  // namespace vorn
