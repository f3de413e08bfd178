// The program: answers its own options, configures the engine and hands it
// the command line.
#include <cstdio>
#include <cstring>

#include "engine/vorn.h"
#include "host/debugger.h"

namespace {

constexpr int kUsageStatus = 2;  // an unknown option, as Linux programs end

void print_usage(std::FILE* out) {
  std::fputs(
      "Usage: vorn                          start the interactive prompt\n"
      "       vorn SCRIPT [ARG...]          run a script with its arguments\n"
      "       vorn -debug SCRIPT [ARG...]   run a script under the debugger\n"
      "       vorn -cdebug SCRIPT [ARG...]  the same, in colours\n"
      "       vorn -bind SCRIPT             bind a script into a program of its own\n"
      "       vorn -h, --help               show this text\n"
      "       vorn --version                show the version\n"
      "At the prompt, help lists the help pages; man vorn describes the program.\n",
      out);
}

bool is(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }

}  // namespace

int main(int argc, char** argv, char** envp) {
  // Only the first argument is the program's own: later ones belong to the
  // script, which may take options of its own. A bound program's arguments
  // are all its script's.
  if (argc > 1 && !vorn::engine_is_bound_program(argv[0])) {
    const char* first = argv[1];
    if (is(first, "-h") || is(first, "--help")) {
      print_usage(stdout);
      return 0;
    }
    if (is(first, "--version")) {
      std::puts("vorn V3.0e");
      return 0;
    }
    if (std::strncmp(first, "--", 2) == 0) {
      std::fprintf(stderr, "vorn: unknown option '%s'\n", first);
      print_usage(stderr);
      return kUsageStatus;
    }
  }
  vorn_host::install_debugger();
  vorn::engine_define(6, "vorn>");
  vorn::engine_main(argc, argv, envp);
}
