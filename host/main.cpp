// The program: configures the engine and hands it the command line.
#include <cstdio>
#include <cstring>

#include "engine/vorn.h"
#include "host/debugger.h"

namespace {

void print_usage() {
  std::puts(
      "Usage: vorn                 start the interactive prompt\n"
      "       vorn SCRIPT [ARG...] run a script with arguments\n"
      "       vorn -debug SCRIPT   run a script under the debugger\n"
      "       vorn -bind SCRIPT    bind a script into a program\n"
      "       vorn --help          show this text\n"
      "       vorn --version       show the version");
}

}  // namespace

int main(int argc, char** argv, char** envp) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    print_usage();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("vorn V3.0e");
    return 0;
  }
  vorn::engine_set_hook(vorn::kHookDebugStep, vorn_host::debugger_step);
  vorn::engine_set_hook(vorn::kHookScreenRestore, vorn_host::debugger_restore_screen);
  vorn::engine_define(6, "vorn>");
  vorn::engine_main(argc, argv, envp);
}
