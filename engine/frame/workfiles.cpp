#include "engine/frame/workfiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "engine/frame/paths.h"

namespace vorn {

int g_instance = 0;
FILE* g_cmd_file = nullptr;
FILE* g_loop_file = nullptr;

std::string work_file_name(int instance, const char* suffix) {
  char name[32];
  std::snprintf(name, sizeof name, "WK%3.3d.%s", instance, suffix);
  return g_paths.work_dir + name;
}

std::string work_file_name(const char* suffix) { return work_file_name(g_instance, suffix); }

FILE* open_work_file(const std::string& path, const char* mode) {
  int flags = O_NOFOLLOW | O_CLOEXEC;
  bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r': flags |= update ? O_RDWR : O_RDONLY; break;
    case 'w': flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return nullptr;
  }
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, mode);
  if (!f) ::close(fd);
  return f;
}

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

void write_section_mark(FILE* stream) {
  std::fputc(kSectionMark, stream);
  std::fputc('\n', stream);
}

FILE* recreate_work_file(const char* suffix) {
  FILE* f = open_work_file(work_file_name(suffix), "w+b");
  if (!f) return nullptr;
  write_section_mark(f);
  std::fflush(f);
  std::rewind(f);
  return f;
}

}  // namespace vorn
