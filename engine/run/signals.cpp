#include "engine/run/signals.h"

#include <csignal>
#include <cstring>

#include "engine/frame/emergency.h"
#include "engine/frame/errors.h"
#include "engine/screen/console.h"

namespace vorn {

namespace {

// The signals whose default ends the process. A crash signal from a real
// fault comes back when the handler returns and then finds the previous
// handler (the default, or a sanitizer's, which reports it).
constexpr int kEndingSignals[] = {SIGHUP,  SIGQUIT, SIGTERM,   SIGPIPE, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF, SIGIO,
                                  SIGPWR,  SIGSYS,  SIGTRAP,   SIGSEGV, SIGBUS,  SIGFPE,
                                  SIGILL,  SIGABRT};

struct sigaction g_previous[NSIG];

extern "C" void on_sigint(int) { g_interrupt_pending = 1; }

// One path for every ending signal: the work files deleted, the number
// handed back, the child ended, the terminal put back; then the signal
// takes its course with the disposition the engine found, so the process
// ends through it (a parent sees 128 + the signal number).
extern "C" void on_ending_signal(int sig, siginfo_t* info, void*) {
  emergency_cleanup();
  console::restore_terminal();
  sigaction(sig, &g_previous[sig], nullptr);
  // A fault repeats by itself when the handler returns; any other signal
  // is raised again.
  bool fault = info && info->si_code > 0 &&
               (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL);
  if (!fault) std::raise(sig);
}

}  // namespace

void install_signal_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_sigint;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  struct sigaction ending;
  std::memset(&ending, 0, sizeof ending);
  ending.sa_sigaction = on_ending_signal;
  ending.sa_flags = SA_SIGINFO;
  sigfillset(&ending.sa_mask);
  // Each handler is set and the previous one learnt in one call; the
  // signals are held meanwhile, so one that was ignored cannot reach the
  // handler before it is ignored again.
  sigset_t saved_mask;
  sigprocmask(SIG_BLOCK, &ending.sa_mask, &saved_mask);
  for (int sig : kEndingSignals) {
    struct sigaction& previous = g_previous[sig];
    if (sigaction(sig, &ending, &previous) != 0) continue;
    // A signal ignored when the engine started (nohup) stays ignored.
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
      sigaction(sig, &previous, nullptr);
  }
  sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
}

}  // namespace vorn
