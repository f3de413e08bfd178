// Instance numbers: the instance file WK000.PID holds the number last handed
// out. Engines that are not nested may run at the same time, so the file is
// read and rewritten under an exclusive lock, and each engine holds a lock on
// its command work file for its whole run; a number whose command work file
// is locked belongs to a running engine (or is reserved for a child engine)
// and is skipped.
#include "engine/frame/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/frame/emergency.h"
#include "engine/frame/limits.h"
#include "engine/frame/paths.h"
#include "engine/frame/workfiles.h"

namespace vorn {

namespace {

int g_cmd_lock_fd = -1;

std::string instance_file_name() { return g_paths.work_dir + "WK000.PID"; }

bool own_single_regular_file(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Opens (with `create`, makes) and locks the instance file; -1 when it
// cannot be opened, or when what stands under its name is not this user's
// own regular file with one name: a file another user planted is neither
// read, written nor locked.
int lock_instance_file(bool create = true) {
  int fd = ::open(instance_file_name().c_str(),
                  O_RDWR | (create ? O_CREAT : 0) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !own_single_regular_file(st)) {
    ::close(fd);
    return -1;
  }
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
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return -1;
  buf[n] = 0;
  return std::atoi(buf);
}

// The size of an open file, -1 when it cannot be told.
off_t file_size(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

bool file_is_empty(int fd) { return file_size(fd) == 0; }

// The line is written over the old one before the file is cut to it, so a
// failed write leaves the old line. A file that was no longer than the line
// (`old_size`, measured under the lock) holds exactly the line already.
bool write_instance_number(int fd, int number, off_t old_size) {
  char line[128];
  int n = std::snprintf(line, sizeof line, "%d %s\n", number, kIdentLine);
  if (::pwrite(fd, line, static_cast<size_t>(n), 0) != n) return false;
  return (old_size >= 0 && old_size <= n) || ::ftruncate(fd, n) == 0;
}

int wrap(int n) { return ((n % kInstanceCount) + kInstanceCount) % kInstanceCount; }

// Makes the command work file of a number afresh and locks it; -1 when the
// name cannot be taken or a running engine holds the file standing there.
// Called under the instance file's lock, so no other engine takes the name
// between its making and its locking.
int lock_command_file(int instance) {
  std::string name = work_file_name(instance, "CMD");
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(name.c_str(), flags, 0600);
  if (fd < 0 && errno == EEXIST) {
    if (instance_held(instance)) return -1;
    // What an engine left that ended without cleaning up.
    ::unlink(name.c_str());
    fd = ::open(name.c_str(), flags, 0600);
  }
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Locks the command work file of the first number from `start` on that no
// running engine holds (a number whose file cannot be made is passed over).
// The descriptor, with the number in `number`; -1 when there is none.
int lock_first_free(int start, int& number) {
  for (int i = 0; i < kInstanceCount; ++i) {
    int candidate = wrap(start + i);
    int fd = lock_command_file(candidate);
    if (fd >= 0) {
      number = candidate;
      return fd;
    }
  }
  return -1;
}

// The number a parent engine reserved (VORN_INSTANCE), or -1. The variable
// is meant for this start only and is removed.
int requested_instance() {
  const char* value = std::getenv(kChildInstanceVariable);
  int number = -1;
  if (value && *value) {
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    if (!*end && n >= 0 && n < kInstanceCount) number = static_cast<int>(n);
  }
  ::unsetenv(kChildInstanceVariable);
  return number;
}

// The reservation is real when the inherited descriptor is the command
// work file of that number, this user's, and its lock is the one the
// parent took (a lock held through another open file would refuse it).
bool adopt_reservation(int number) {
  const int fd = kReservedInstanceDescriptor;
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid())
    return false;
  if (::lstat(work_file_name(number, "CMD").c_str(), &named) != 0 ||
      named.st_dev != held.st_dev || named.st_ino != held.st_ino)
    return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  g_cmd_lock_fd = fd;
  return true;
}

}  // namespace

bool instance_held(int instance) {
  std::string name = work_file_name(instance, "CMD");
  int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!held) ::flock(fd, LOCK_UN);
  ::close(fd);
  return held;
}

InstanceResult take_instance_number() {
  const int requested = requested_instance();
  int fd = lock_instance_file();
  if (fd < 0) return {InstanceStatus::kNotWritable, 0, false};
  const off_t old_size = file_size(fd);
  const bool was_empty = old_size == 0;
  InstanceResult result{InstanceStatus::kAllInUse, 0, false};
  int number = -1;
  if (requested >= 0 && adopt_reservation(requested)) {
    number = requested;
    result.reserved = true;
  } else {
    int last = read_instance_number(fd);
    int start = requested >= 0 ? requested : last < 0 ? 0 : last + 1;
    g_cmd_lock_fd = lock_first_free(start, number);
  }
  if (number >= 0 && !write_instance_number(fd, number, old_size)) {
    result.status = InstanceStatus::kNotWritable;
    ::close(g_cmd_lock_fd);
    g_cmd_lock_fd = -1;
    remove_file(work_file_name(number, "CMD"));
    // A file made only now is not left behind empty.
    if (was_empty) ::unlink(instance_file_name().c_str());
  } else if (number >= 0) {
    result = {InstanceStatus::kOk, number, result.reserved};
  }
  unlock_instance_file(fd);
  return result;
}

FILE* fresh_command_file() {
  if (g_cmd_lock_fd < 0) return recreate_work_file("CMD");
  int fd = ::fcntl(g_cmd_lock_fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // An empty file is not cut: cutting a file to nothing makes the file
  // system write it out when it is closed, which costs milliseconds.
  if (!file_is_empty(fd) && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  return marked_work_stream(fd);
}

// The file is opened for writing with create: a nested engine with the
// number 0 may have deleted it meanwhile, and the number before ours must
// still be written back.
void release_instance_number() {
  if (g_instance > 0) {
    int fd = lock_instance_file();
    if (fd >= 0) {
      write_instance_number(fd, g_instance - 1, file_size(fd));
      unlock_instance_file(fd);
    }
  } else if (int fd = lock_instance_file(false); fd >= 0) {
    ::unlink(instance_file_name().c_str());
    unlock_instance_file(fd);
  }
  if (g_cmd_lock_fd >= 0) {
    ::close(g_cmd_lock_fd);
    g_cmd_lock_fd = -1;
  }
}

ChildInstance::ChildInstance() {
  int fd = lock_instance_file();
  if (fd < 0) return;
  int last = read_instance_number(fd);
  fd_ = lock_first_free(last < 0 ? g_instance + 1 : last + 1, number_);
  if (fd_ < 0) number_ = -1;
  unlock_instance_file(fd);
  if (fd_ >= 0) emergency_slot_ = emergency_note_file(work_file_name(number_, "CMD"));
}

void ChildInstance::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  emergency_forget_file(emergency_slot_);
  emergency_slot_ = -1;
}

}  // namespace vorn
