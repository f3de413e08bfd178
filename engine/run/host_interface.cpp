// The host interface: define options and hooks as the host sets them.
#include <cstdio>

#include "engine/frame/options.h"
#include "engine/run/lifecycle.h"
#include "engine/vorn.h"

namespace vorn {

int engine_define(int option, const char* text) {
  if (set_define_option(option, text)) return 0;
  std::fputs("Fatal - Unknown define option\n", stderr);
  engine_shutdown();
}

int engine_set_hook(int hook, HookFn fn) {
  if (set_hook(hook, fn)) return 0;
  std::fputs("Fatal - Unknown callback option.\n", stderr);
  engine_shutdown();
}

}  // namespace vorn
