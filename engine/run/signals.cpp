#include "engine/run/signals.h"

#include <csignal>
#include <cstring>

#include "engine/frame/errors.h"
#include "engine/run/lifecycle.h"
#include "engine/screen/console.h"

namespace vorn {

namespace {

extern "C" void on_sigint(int) { g_interrupt_pending = 1; }

extern "C" void on_fatal_signal(int sig) {
  console::restore_terminal();
  emergency_cleanup();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void install_signal_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_sigint;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  struct sigaction fatal;
  std::memset(&fatal, 0, sizeof fatal);
  fatal.sa_handler = on_fatal_signal;
  sigemptyset(&fatal.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &fatal, nullptr);
  // Crash signals only on a terminal, where the modes must be put back.
  if (console::is_terminal())
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &fatal, nullptr);
}


}  // namespace vorn
