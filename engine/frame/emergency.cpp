/*
 * Keeps notes of what a dying engine would leave behind and settles them with plain system calls.
 * Ordinary code fills in the notes ahead of time: the file list, the instance line, the slots for
 * passing work files and the running child. While armed, emergency_cleanup first ends the child
 * and its descendants, then deletes the files and writes the instance line last. The tables used
 * on that path have a fixed size, so reading the process list allocates nothing.
 */
#include "engine/frame/emergency.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>

namespace vorn {

namespace {

std::vector<std::string> g_files;
std::string g_instance_file;
std::string g_instance_line;
volatile std::sig_atomic_t g_armed = 0;

constexpr int kSlots = 8;
struct Slot {
  volatile std::sig_atomic_t used = 0;
  std::array<char, PATH_MAX> path{};
};
std::array<Slot, kSlots> g_slots;

volatile pid_t g_child = 0;

constexpr int kChildWaits = 100;  // of 10 ms

void write_instance_line() {
  if (g_instance_line.empty()) {
    ::unlink(g_instance_file.c_str());
    return;
  }
  // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps the open from hanging on a FIFO.
  // O_TRUNC is left out, so a file that fails the type and owner check below keeps its contents.
  int fd = ::open(g_instance_file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return;
  }
  ssize_t written = ::pwrite(fd, g_instance_line.data(), g_instance_line.size(), 0);
  // The old tail is cut only after a complete write: a 5-byte line over a 9-byte file leaves 5
  // bytes.
  if (written == static_cast<ssize_t>(g_instance_line.size()))
    static_cast<void>(::ftruncate(fd, written));
  ::close(fd);
}

// The processes of the system and their parents, read from /proc with
// plain system calls into fixed tables.
constexpr int kMaxProcesses = 8192;
// g_pids and g_parents run in parallel: one index describes one process.
std::array<pid_t, kMaxProcesses> g_pids;
std::array<pid_t, kMaxProcesses> g_parents;
std::array<char, 16384> g_entries;
std::array<char, 512> g_stat;

// The parent named in /proc/PID/stat ("pid (name) state ppid ..."), or 0.
pid_t parent_of(const char* pid_text) {
  char path[64] = "/proc/";
  size_t n = std::strlen(path);
  for (const char* p = pid_text; *p && n + 6 < sizeof path; ++p) path[n++] = *p;
  std::memcpy(path + n, "/stat", 6);
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ssize_t got = ::read(fd, g_stat.data(), g_stat.size() - 1);
  ::close(fd);
  if (got <= 0) return 0;
  g_stat[static_cast<size_t>(got)] = 0;
  // The name may itself hold parentheses, so the last one ends it. In "42 (a) b) S 17" the parent
  // starts four characters after that parenthesis, past a blank, the state letter and another
  // blank, which gives 17.
  const char* close_paren = std::strrchr(g_stat.data(), ')');
  if (!close_paren || !close_paren[1] || !close_paren[2]) return 0;
  pid_t parent = 0;
  for (const char* p = close_paren + 4; *p >= '0' && *p <= '9'; ++p) parent = parent * 10 + (*p - '0');
  return parent;
}

int read_process_table() {
  int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  int count = 0;
  for (;;) {
    ssize_t got = ::getdents64(dir, g_entries.data(), g_entries.size());
    if (got <= 0) break;
    for (ssize_t at = 0; at < got && count < kMaxProcesses;) {
      const auto* entry = reinterpret_cast<const dirent64*>(g_entries.data() + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] < '1' || name[0] > '9') continue;
      pid_t pid = 0;
      for (const char* p = name; *p >= '0' && *p <= '9'; ++p) pid = pid * 10 + (*p - '0');
      g_pids[static_cast<size_t>(count)] = pid;
      g_parents[static_cast<size_t>(count)] = parent_of(name);
      ++count;
    }
  }
  ::close(dir);
  return count;
}

// Asks the child and every process below it to end: the program the
// command processor runs is the child's child.
void end_process_tree(pid_t root) {
  const int count = read_process_table();
  std::array<bool, kMaxProcesses> below{};
  // The table need not list parents before children, so passes repeat until one adds nothing. With
  // root 10 and the rows 12 (parent 11), 11 (parent 10), the first pass marks 11 and the second
  // marks 12. The set is complete before the first kill, because a process whose parent has died
  // gets a new parent and could no longer be traced to the root.
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 0; i < count; ++i) {
      size_t at = static_cast<size_t>(i);
      if (below[at]) continue;
      pid_t parent = g_parents[at];
      bool under = parent == root;
      for (int j = 0; j < count && !under; ++j)
        under = below[static_cast<size_t>(j)] && g_pids[static_cast<size_t>(j)] == parent;
      if (under) below[at] = grew = true;
    }
  }
  ::kill(root, SIGTERM);
  for (int i = 0; i < count; ++i)
    if (below[static_cast<size_t>(i)]) ::kill(g_pids[static_cast<size_t>(i)], SIGTERM);
}

// The child and its programs are asked to end and given a moment for it:
// a child engine hands its number back before this engine writes its own
// line.
void end_child() {
  const pid_t child = g_child;
  // A pid of 0 would make kill signal the engine's own process group.
  if (child <= 0) return;
  end_process_tree(child);
  const timespec pause{0, 10 * 1000 * 1000};
  for (int i = 0; i < kChildWaits; ++i) {
    // Zero means the child is still running; other results mean it was reaped or the wait failed.
    // After 100 rounds, about one second, the cleanup goes on without it.
    if (::waitpid(child, nullptr, WNOHANG) != 0) return;
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

void emergency_prepare(std::vector<std::string> files, std::string instance_file,
                       std::string instance_line) {
  g_files = std::move(files);
  g_instance_file = std::move(instance_file);
  g_instance_line = std::move(instance_line);
  g_armed = 1;
}

void emergency_disarm() { g_armed = 0; }

int emergency_note_file(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[static_cast<size_t>(i)];
    if (slot.used) continue;
    // The path is copied before the slot is marked used, so a signal in between never unlinks a
    // half-written name.
    std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
    slot.used = 1;
    return i;
  }
  return -1;
}

void emergency_forget_file(int slot) {
  if (slot >= 0 && slot < kSlots) g_slots[static_cast<size_t>(slot)].used = 0;
}

void emergency_note_child(pid_t pid) { g_child = pid; }

void emergency_cleanup() {
  if (!g_armed) return;
  // Cleared first, so a second signal during the cleanup returns at once.
  g_armed = 0;
  end_child();
  for (const std::string& name : g_files) ::unlink(name.c_str());
  for (const Slot& slot : g_slots)
    if (slot.used) ::unlink(slot.path.data());
  write_instance_line();
}

}  // namespace vorn
