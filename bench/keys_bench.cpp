// Keys: decoding 1 MB of mixed terminal input (text, cursor and function
// keys in their escape forms, UTF-8, mouse reports), and the time from a
// key byte written to the prompt's terminal to its echo coming back, with
// vorn at its prompt in a pseudo-terminal. Goal: the echo within 1 ms.
//
// The program run is $VORN, else the vorn beside this benchmark's folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/screen/key_decoder.h"
#include "engine/screen/stdin_input.h"

namespace {

// ---------------------------------------------------------------------------
// Decoding.

std::string mixed_input(size_t size) {
  static const char* const kPieces[] = {
      "echo hello world", "\r", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[1;5C", "\x1b[1;5D",
      "\x1bOP", "\x1b[15~", "\x1b[3~", "\x1b[H", "\x1b[F", "\x1b[[A", "\x1b[7~", "\xc3\xa9",
      "\xe2\x94\x80", "\x7f", "\x1b[<0;40;12M", "\x1b[<0;40;12m", "set $a = 1", "\t"};
  std::mt19937 random(12345);
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
  std::string input;
  input.reserve(size + 32);
  while (input.size() < size) input += kPieces[pick(random)];
  return input;
}

class MemoryBytes final : public vorn::ByteSource {
 public:
  explicit MemoryBytes(const std::string& bytes) : bytes_(bytes) {}
  int next_byte(int) override {
    if (pos_ >= bytes_.size()) return vorn::stdin_input::kEndOfInput;
    return static_cast<unsigned char>(bytes_[pos_++]);
  }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

void BM_DecodeMixedKeys(benchmark::State& state) {
  const std::string input = mixed_input(1 << 20);
  size_t events = 0;
  for (auto _ : state) {
    vorn::KeyDecoder decoder;
    MemoryBytes in(input);
    for (;;) {
      int first = decoder.take_held_byte();
      if (first < 0) first = in.next_byte(-1);
      if (first < 0) break;
      benchmark::DoNotOptimize(decoder.decode(first, in));
      ++events;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["events"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DecodeMixedKeys)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Key to echo at the prompt.

std::string vorn_path() {
  if (const char* vorn = std::getenv("VORN")) return vorn;
  char self[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
  path.erase(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  path.erase(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  return path + "/vorn";
}

// vorn at its prompt in an 80 by 25 pseudo-terminal, in a work folder of
// its own.
class PromptSession {
 public:
  PromptSession() {
    char folder[] = "/tmp/vorn-keys-bench-XXXXXX";
    if (!::mkdtemp(folder)) return;
    folder_ = folder;
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(master_, TIOCSWINSZ, &size);
    start(::ptsname(master_));
    ready_ = wait_for("vorn>", 5000);
  }
  ~PromptSession() {
    if (child_ > 0) {
      const char end[] = "\x1b\x04";  // Esc clears the line, Ctrl-D ends
      if (::write(master_, end, 2) < 0) ::kill(child_, SIGTERM);
      drain(200);
      ::kill(child_, SIGTERM);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (!folder_.empty()) {
      const std::string remove = "rm -rf '" + folder_ + "'";
      if (std::system(remove.c_str()) != 0) return;
    }
  }
  PromptSession(const PromptSession&) = delete;
  PromptSession& operator=(const PromptSession&) = delete;

  bool ready() const { return ready_; }

  // Writes one key byte; the seconds until the terminal output holds it.
  double echo_seconds(char key) {
    const auto start = std::chrono::steady_clock::now();
    if (::write(master_, &key, 1) != 1) return 1;
    if (!wait_for(std::string(1, key), 1000)) return 1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // Esc alone: the line editor clears the line once Esc's wait has passed.
  void clear_line() {
    if (::write(master_, "\x1b", 1) != 1) return;
    drain(2 * vorn::KeyDecoder::kEscapeWaitMs);
  }

 private:
  void start(const char* terminal) {
    const std::string program = vorn_path();
    child_ = ::fork();
    if (child_ != 0) return;
    ::setsid();
    const int fd = ::open(terminal, O_RDWR);
    if (fd < 0) ::_exit(127);
    ::ioctl(fd, TIOCSCTTY, 0);
    ::dup2(fd, 0);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    const std::string temp = folder_ + "/";
    ::setenv("TEMP", temp.c_str(), 1);
    ::setenv("HOME", folder_.c_str(), 1);
    ::setenv("STARTF", (folder_ + "/none.s").c_str(), 1);
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("VORN_HISTFILE");
    if (::chdir(folder_.c_str()) != 0) ::_exit(127);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }

  // Reads the terminal's output until it holds `text`.
  bool wait_for(const std::string& text, int timeout_ms) {
    std::string seen;
    char buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, timeout_ms) <= 0) return false;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, static_cast<size_t>(n));
      if (seen.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Reads whatever comes within `quiet_ms` of the last output.
  void drain(int quiet_ms) {
    char buffer[4096];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, quiet_ms) > 0)
      if (::read(master_, buffer, sizeof buffer) <= 0) return;
  }

  std::string folder_;
  int master_ = -1;
  pid_t child_ = -1;
  bool ready_ = false;
};

void BM_KeyToEchoAtThePrompt(benchmark::State& state) {
  PromptSession session;
  if (!session.ready()) {
    state.SkipWithError("vorn did not show its prompt (set VORN to the program)");
    return;
  }
  constexpr int kLineKeys = 60;  // the line is cleared before it fills up
  int typed = 0;
  double worst = 0;
  for (auto _ : state) {
    const double seconds = session.echo_seconds('x');
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
    if (++typed == kLineKeys) {
      session.clear_line();
      typed = 0;
    }
  }
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_KeyToEchoAtThePrompt)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
