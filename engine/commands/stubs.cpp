// Stand-ins for operations whose modules are not built yet. Each is weak:
// the real definition replaces it. Remove a stand-in once its module exists.
#include <cstdio>

#include "engine/commands/commands.h"
#include "engine/commands/echo.h"
#include "engine/commands/views.h"
#include "engine/frame/errors.h"
#include "engine/input/redirect.h"

#define WEAK __attribute__((weak))

namespace vorn {

namespace {
int not_built(char** tok) { return report_here("Unknown command '%s'", tok ? tok[1] : nullptr); }
}  // namespace

// Commands.
WEAK int cmd_read(int, char** t) { return not_built(t); }
WEAK int cmd_sel(int, char** t) { return not_built(t); }
WEAK int screen_command(int, char**) { return -1; }
WEAK int bind_script(const char* path) {
  if (!path || !*path) return report_here("No file specified");
  return report_here("Cannot bind '%s': binding is not available in this build", path);
}
WEAK int print_locator_status() { return 0; }
WEAK int screen_text_output(const char*, const char* text) {
  std::fputs(text, current_output());
  return 0;
}
WEAK int print_screen_status(const char*) { return 0; }
WEAK const char* history_line(int) { return ""; }

}  // namespace vorn
