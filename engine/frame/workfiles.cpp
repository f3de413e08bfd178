#include "engine/frame/workfiles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/frame/paths.h"

namespace vorn {

int g_instance = 0;
FILE* g_cmd_file = nullptr;
FILE* g_loop_file = nullptr;

namespace {

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A file without a name: in the work directory when its file system allows
// it, else in memory.
int unnamed_work_descriptor(const std::string& path) {
  int fd = ::open(directory_of(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  return ::memfd_create("vorn-work-file", MFD_CLOEXEC);
}

// Opens without following a link or waiting on a FIFO, and keeps only a
// regular file.
int open_regular(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The work files this engine created under their names and has not
// deleted.
std::vector<std::string> g_created;

void note_created(const std::string& path) {
  if (std::find(g_created.begin(), g_created.end(), path) == g_created.end())
    g_created.push_back(path);
}

bool forget_created(const std::string& path) {
  auto it = std::find(g_created.begin(), g_created.end(), path);
  if (it == g_created.end()) return false;
  g_created.erase(it);
  return true;
}

}  // namespace

std::string work_file_name(int instance, const char* suffix) {
  char name[32];
  std::snprintf(name, sizeof name, "WK%3.3d.%s", instance, suffix);
  return g_paths.work_dir + name;
}

std::string work_file_name(const char* suffix) { return work_file_name(g_instance, suffix); }

// What stands under the name is removed only when the name is taken, so
// that a start-up makes no vain deletions.
int create_work_descriptor(const std::string& path) {
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0 && errno == EEXIST) {
    ::unlink(path.c_str());
    fd = ::open(path.c_str(), flags, 0600);
  }
  if (fd >= 0) {
    note_created(path);
    return fd;
  }
  if (errno != EEXIST) return fd;
  return unnamed_work_descriptor(path);
}

int open_read_descriptor(const std::string& path) { return open_regular(path, O_RDONLY); }

FILE* open_work_file(const std::string& path, const char* mode) {
  int fd = -1;
  switch (mode[0]) {
    case 'w': fd = create_work_descriptor(path); break;
    case 'r': fd = open_regular(path, std::strchr(mode, '+') ? O_RDWR : O_RDONLY); break;
    case 'a': fd = open_regular(path, O_WRONLY | O_CREAT | O_APPEND); break;
    default: return nullptr;
  }
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, mode);
  if (!f) ::close(fd);
  return f;
}

void remove_file(const std::string& path) {
  forget_created(path);
  ::unlink(path.c_str());
}

void remove_own_work_file(const std::string& path) {
  if (forget_created(path)) ::unlink(path.c_str());
}

void write_section_mark(FILE* stream) {
  std::fputc(kSectionMark, stream);
  std::fputc('\n', stream);
}

FILE* marked_work_stream(int fd) {
  // Written past the stream, which then needs no buffer until it is used.
  // A failed write shows as a missing mark when the file is read.
  const char mark[] = {static_cast<char>(kSectionMark), '\n'};
  (void)!::pwrite(fd, mark, sizeof mark, 0);
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* f = ::fdopen(fd, "w+b");
  if (!f) ::close(fd);
  return f;
}

FILE* recreate_work_file(const char* suffix) {
  int fd = create_work_descriptor(work_file_name(suffix));
  return fd < 0 ? nullptr : marked_work_stream(fd);
}

int stream_write_error(FILE* stream) {
  if (!stream) return 0;
  // A write that failed earlier most likely left its errno.
  int error = std::ferror(stream) ? errno : 0;
  bool failed = error != 0 || std::ferror(stream);
  errno = 0;
  if (std::fflush(stream) != 0) {
    failed = true;
    if (errno) error = errno;
  }
  std::clearerr(stream);
  if (!failed) return 0;
  return error ? error : EIO;
}

}  // namespace vorn
