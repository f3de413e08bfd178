/*
 * Holds the prompt's lines in one shared list and carries them between runs in a file.
 * load_history_file sets the path that saving and error messages use, so saving does nothing until
 * a load has named a file. The file runs oldest first, and loading passes each line through add,
 * which rebuilds the newest-first order.
 */
#include "engine/screen/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/frame/errors.h"
#include "engine/frame/words.h"

namespace vorn {

namespace {

// A history line never holds more than the line editor's buffer.
constexpr size_t kLongestLine = 119;
// More than this is no history file: only its end is read.
constexpr off_t kLargestFile = 1 << 20;

CommandHistory g_history;
std::string g_history_path;  // empty: no history file

// The error of a name that is no regular file (errno values are positive).
constexpr int kNotRegular = -1;

void tell_problem(const char* what, int error) {
  const char* reason = error == kNotRegular ? "it is not a regular file"
                       : error == ELOOP     ? "it is a symbolic link"
                                            : std::strerror(error);
  print_on_last_line("vorn: history file '" + g_history_path + "' " + what + ": " + reason + "\n");
}

// Opens the file without following a symbolic link, and only when it is a
// regular file; -1 with errno set (or kNotRegular) otherwise.
int open_regular(int flags) {
  // O_NONBLOCK keeps the open from waiting on a named pipe before the type check below can refuse
  // it.
  const int fd = ::open(g_history_path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    // Set after close, which could itself change errno.
    errno = kNotRegular;
    return -1;
  }
  return fd;
}

bool read_all(int fd, std::string& text) {
  struct stat info {};
  // Reading starts at the last 1048576 bytes: a file of 1050000 bytes is read from offset 1424.
  if (::fstat(fd, &info) == 0 && info.st_size > kLargestFile)
    ::lseek(fd, info.st_size - kLargestFile, SEEK_SET);
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.append(chunk, static_cast<size_t>(n));
  }
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so the loop goes on from what was accepted.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// The reference points into the list and holds only until the list next changes; the same goes for
// the pointer from history_line.
const std::string& CommandHistory::entry(int slot) const {
  static const std::string empty;
  if (slot < 0 || slot >= size()) return empty;
  return entries_[static_cast<size_t>(slot)];
}

void CommandHistory::add(const std::string& line) {
  if (line.empty()) return;
  // An equal entry gives up its place, so repeating a line in a full history keeps the other 24;
  // the oldest is dropped only when nothing matched. The new spelling replaces the old one.
  auto equal = std::find_if(entries_.begin(), entries_.end(), [&](const std::string& entry) {
    return word_equal(entry.c_str(), line.c_str());
  });
  if (equal != entries_.end())
    entries_.erase(equal);
  else if (size() == kSlots)
    entries_.pop_back();
  entries_.insert(entries_.begin(), line);
}

CommandHistory& command_history() { return g_history; }

const char* history_line(int slot) { return g_history.entry(slot).c_str(); }

void load_history_file(const char* path) {
  g_history_path = path ? path : "";
  if (g_history_path.empty()) return;
  const int fd = open_regular(O_RDONLY);
  if (fd < 0) {
    // A file that does not exist yet is no problem: the path stays set and saving creates it.
    if (errno != ENOENT) tell_problem("cannot be read", errno);
    return;
  }
  std::string text;
  const bool read_ok = read_all(fd, text);
  // Saved before close can overwrite it.
  const int error = errno;
  ::close(fd);
  if (!read_ok) {
    tell_problem("cannot be read", error);
    return;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline still counts: in "a\nb" the second line ends at 3, and start
    // becomes 4, which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLongestLine) line.resize(kLongestLine);
    g_history.add(line);
    start = end + 1;
  }
}

void save_history_file() {
  if (g_history_path.empty()) return;
  std::string text;
  for (int slot = g_history.size() - 1; slot >= 0; --slot) text += g_history.entry(slot) + "\n";
  const int fd = open_regular(O_WRONLY | O_CREAT);
  // The steps stop at the first failure. Truncation waits until open_regular has accepted the
  // file, and fchmod also narrows the mode of a file that already existed, which the mode given to
  // open does not.
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && ::ftruncate(fd, 0) == 0 && write_all(fd, text);
  const int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) ok = false;
  if (!ok) tell_problem("cannot be written", error);
}

}  // namespace vorn
