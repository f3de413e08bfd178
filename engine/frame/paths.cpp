// The run paths: program, work directory, source directory, scripts.
#include "engine/frame/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>


namespace vorn {

RunPaths g_paths;

namespace {

std::string env_value(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string with_slash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string program_path(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, static_cast<size_t>(n));
  if (argv0 && *argv0) return argv0;
  return "VORN.EXE";
}

// The folder of XDG variable `xdg`, else HOME + fallback.
std::string user_folder(const char* xdg, const char* fallback) {
  std::string base = env_value(xdg);
  if (!base.empty()) return with_slash(base);
  std::string home = env_value("HOME");
  if (home.empty()) return "";
  return with_slash(home) + fallback;
}

bool readable_file(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

}  // namespace

// The private work directory: made with mode 0700, or taken when it is the
// user's own directory (not a link to one), its mode set back to 0700 when
// it was opened to others.
bool private_work_dir(std::string& dir) {
  dir = "/tmp/vorn-" + std::to_string(::getuid()) + "/";
  std::string path = dir.substr(0, dir.size() - 1);
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
  if (own && (st.st_mode & 07777) != 0700) own = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return own;
}

bool set_run_paths(const char* argv0) {
  g_paths.program = program_path(argv0);
  bool work_ok = true;
  std::string temp = env_value("TEMP");
  if (temp.empty()) temp = env_value("TMP");
  if (temp.empty()) temp = env_value("TMPDIR");
  if (!temp.empty())
    g_paths.work_dir = with_slash(temp);
  else
    work_ok = private_work_dir(g_paths.work_dir);

  std::string source = env_value("SOURCE");
  g_paths.source_dir = source.empty() ? user_folder("XDG_DATA_HOME", ".local/share/") + "vorn/lib/"
                                      : with_slash(source);
  std::string startf = env_value("STARTF");
  g_paths.startup_script =
      startf.empty() ? user_folder("XDG_CONFIG_HOME", ".config/") + "vorn/startup.s" : startf;

  std::string helpf = env_value("HELPF");
  if (helpf.empty()) {
    std::string exe_dir = g_paths.program.substr(0, g_paths.program.rfind('/') + 1);
    std::string installed = exe_dir + "../share/vorn/help/helpf.s";
    if (readable_file(installed)) helpf = installed;
  }
  g_paths.help_script = helpf;
  return work_ok;
}

}  // namespace vorn
