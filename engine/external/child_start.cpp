// Starting a program: a child that shares the engine's memory until it
// runs the program (the engine waits meanwhile), on a stack of its own that
// stays mapped, so no start maps and unmaps one. It leaves the program what
// the C library's spawn with every signal at its default and none blocked
// leaves it: every signal at its default but the library's two internal
// ones, which are ignored; the requested descriptors in place; every other
// descriptor closed.
#include "engine/external/child_start.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace vorn {

namespace {

// The C library's own two signals, just below SIGRTMIN.
constexpr int kFirstInternal = __SIGRTMIN;
constexpr int kInternalCount = 2;

constexpr rlim_t kMostDescriptors = 1 << 20;

bool is_library_internal(int sig) {
  return sig >= kFirstInternal && sig < kFirstInternal + kInternalCount;
}

// A disposition as the kernel takes it.
struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long mask;
};

struct Plan {
  const char* path;
  char* const* argv;
  char* const* envp;
  int wanted[4];  // descriptors for 0, 1, 2 and the reserved 3; -1: as is
  int error;      // written by the child when a step fails
};

// The child's steps are bare system calls: it runs on the engine's memory,
// where no library state (and no sanitizer's) may change.
[[noreturn]] __attribute__((no_sanitize("address", "undefined"))) void fail_child(Plan& plan) {
  plan.error = errno;
  ::syscall(SYS_exit_group, 127);
  __builtin_unreachable();
}

__attribute__((no_sanitize("address", "undefined"))) int become_program(void* argument) {
  Plan& plan = *static_cast<Plan*>(argument);
  const KernelAction to_default{SIG_DFL, 0, nullptr, 0};
  const KernelAction ignore{SIG_IGN, 0, nullptr, 0};
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    const KernelAction& action = is_library_internal(sig) ? ignore : to_default;
    ::syscall(SYS_rt_sigaction, sig, &action, nullptr, sizeof action.mask);
  }
  int first_closed = 3;
  for (int target = 0; target < 4; ++target) {
    const int fd = plan.wanted[target];
    if (fd < 0) continue;
    if (target == 3) first_closed = 4;
    // A descriptor already in its place is only kept open across the start.
    const long done = fd == target ? ::syscall(SYS_fcntl, fd, F_SETFD, 0)
                                   : ::syscall(SYS_dup2, fd, target) - target;
    if (done != 0) fail_child(plan);
  }
  if (::syscall(SYS_close_range, first_closed, ~0U, 0) != 0) {
    // Kernels before 5.9 have no close_range: each descriptor up to the
    // limit (an unlimited one taken as a million) is closed.
    struct rlimit limit {};
    if (errno != ENOSYS || ::syscall(SYS_getrlimit, RLIMIT_NOFILE, &limit) != 0) fail_child(plan);
    const rlim_t end = limit.rlim_cur < kMostDescriptors ? limit.rlim_cur : kMostDescriptors;
    for (rlim_t fd = static_cast<rlim_t>(first_closed); fd < end; ++fd) ::syscall(SYS_close, fd);
  }
  const unsigned long no_signals = 0;
  ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &no_signals, nullptr, sizeof no_signals);
  ::syscall(SYS_execve, plan.path, plan.argv, plan.envp);
  fail_child(plan);
}

// One child at a time runs on it: the engine waits until the child runs
// the program or ends.
alignas(64) char g_child_stack[64 * 1024];

}  // namespace

int start_child(const char* path, char* const* argv, char* const* envp,
                const ChildStreams& streams, pid_t& pid) {
  Plan plan{path, argv, envp, {streams.in, streams.out, streams.err, streams.reserved}, 0};
  pid = ::clone(become_program, g_child_stack + sizeof g_child_stack,
                CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
  if (pid < 0) return errno;
  if (plan.error == 0) return 0;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return plan.error;
}

}  // namespace vorn
