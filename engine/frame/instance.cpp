// Instance numbers: the instance file WK000.PID holds the number last handed
// out. Engines that are not nested may run at the same time, so the file is
// read and rewritten under an exclusive lock, and each engine holds a lock on
// its command work file for its whole run; a number whose command work file
// is locked belongs to a running engine and is skipped.
#include "engine/frame/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/frame/limits.h"
#include "engine/frame/paths.h"
#include "engine/frame/workfiles.h"

namespace vorn {

namespace {

int g_cmd_lock_fd = -1;

std::string instance_file_name() { return g_paths.work_dir + "WK000.PID"; }

// Opens and locks the instance file; -1 when it cannot be created.
int lock_instance_file() {
  int fd = ::open(instance_file_name().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  ::flock(fd, LOCK_EX);
  return fd;
}

void unlock_instance_file(int fd) {
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

// The number in the file, or -1 when it holds none.
int read_instance_number(int fd) {
  char buf[16] = {};
  ::lseek(fd, 0, SEEK_SET);
  ssize_t n = ::read(fd, buf, sizeof buf - 1);
  if (n <= 0) return -1;
  buf[n] = 0;
  return std::atoi(buf);
}

bool write_instance_number(int fd, int number) {
  char line[128];
  int n = std::snprintf(line, sizeof line, "%d %s\n", number, kIdentLine);
  if (::ftruncate(fd, 0) != 0) return false;
  return ::pwrite(fd, line, static_cast<size_t>(n), 0) == n;
}

int wrap(int n) { return ((n % kInstanceCount) + kInstanceCount) % kInstanceCount; }

// The first number from `start` on whose engine is not running; -1 if none.
int first_free_from(int start) {
  for (int i = 0; i < kInstanceCount; ++i) {
    int candidate = wrap(start + i);
    if (!instance_held(candidate)) return candidate;
  }
  return -1;
}

int child_instance_from_environment() {
  const char* value = std::getenv("VORN_INSTANCE");
  if (!value || !*value) return -1;
  char* end = nullptr;
  long n = std::strtol(value, &end, 10);
  if (*end || n < 0 || n >= kInstanceCount) return -1;
  return static_cast<int>(n);
}

bool lock_command_file(int instance) {
  std::string name = work_file_name(instance, "CMD");
  ::unlink(name.c_str());
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  g_cmd_lock_fd = fd;
  return true;
}

}  // namespace

bool instance_held(int instance) {
  std::string name = work_file_name(instance, "CMD");
  int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!held) ::flock(fd, LOCK_UN);
  ::close(fd);
  return held;
}

InstanceResult take_instance_number() {
  int fd = lock_instance_file();
  if (fd < 0) return {InstanceStatus::kNotWritable, 0};
  int chosen = child_instance_from_environment();
  if (chosen < 0) {
    int last = read_instance_number(fd);
    chosen = first_free_from(last < 0 ? 0 : last + 1);
  }
  InstanceResult result{InstanceStatus::kAllInUse, 0};
  if (chosen >= 0) {
    if (!write_instance_number(fd, chosen))
      result.status = InstanceStatus::kNotWritable;
    else if (!lock_command_file(chosen))
      result.status = InstanceStatus::kNotWritable;
    else
      result = {InstanceStatus::kOk, chosen};
  }
  unlock_instance_file(fd);
  return result;
}

int next_free_instance() {
  int fd = lock_instance_file();
  int last = fd >= 0 ? read_instance_number(fd) : -1;
  int start = last < 0 ? g_instance + 1 : last + 1;
  int chosen = first_free_from(start);
  if (fd >= 0) unlock_instance_file(fd);
  return chosen < 0 ? wrap(g_instance + 1) : chosen;
}

// The file is opened for writing with create: a nested engine with the
// number 0 may have deleted it meanwhile, and the number before ours must
// still be written back.
void release_instance_number() {
  if (g_instance > 0) {
    int fd = lock_instance_file();
    if (fd >= 0) {
      write_instance_number(fd, g_instance - 1);
      unlock_instance_file(fd);
    }
  } else if (int fd = ::open(instance_file_name().c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
             fd >= 0) {
    ::flock(fd, LOCK_EX);
    ::unlink(instance_file_name().c_str());
    unlock_instance_file(fd);
  }
  if (g_cmd_lock_fd >= 0) {
    ::close(g_cmd_lock_fd);
    g_cmd_lock_fd = -1;
  }
}

}  // namespace vorn
