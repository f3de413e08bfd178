#include "engine/bind/binder.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <memory>

#include "engine/bind/bound_file.h"
#include "engine/bind/marker.h"
#include "engine/frame/errors.h"
#include "engine/frame/paths.h"
#include "engine/frame/words.h"

namespace vorn {

namespace {

struct FileCloser {
  void operator()(FILE* stream) const { std::fclose(stream); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A file opened for binary reading; none for a directory, which opens but
// cannot be read.
File open_regular(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  if (file && (::fstat(::fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))) file.reset();
  return file;
}

std::string upper_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Why binding failed: a message and its argument (none when empty).
struct Failure {
  const char* format = nullptr;
  std::string argument;
};

Failure fail(const char* format, const std::string& argument = {}) { return {format, argument}; }

// The engine and the script, copied into the temporary output.
Failure copy_parts(const std::string& script, const std::string& output, FILE* out) {
  const std::string& program = g_paths.program;
  File engine = open_regular(program);
  if (!engine) return fail("File '%s' not found", program);
  // A bound program copies itself unchanged: its own marker holds digits,
  // and a run of '#' in its script is no marker.
  switch (copy_with_marker(engine.get(), out, marker_unset())) {
    case CopyStatus::kDone: break;
    case CopyStatus::kReadFailed: return fail("File '%s' not found", program);
    case CopyStatus::kWriteFailed: return fail("Cannot create '%s'", output);
    case CopyStatus::kTooLarge: return fail("Program '%s' too large to bind", program);
  }
  File text = open_regular(script);
  if (!text) return fail("File '%s' not found", script);
  switch (copy_stream(text.get(), out)) {
    case CopyStatus::kDone: return {};
    case CopyStatus::kWriteFailed: return fail("Cannot create '%s'", output);
    default: return fail("File '%s' not found", script);
  }
}

Failure write_bound_file(const std::string& script) {
  if (!open_regular(script)) return fail("File '%s' not found", script);
  std::string name, suffix;
  std::string output = bound_file_path(script, name, suffix);
  if (word_equal(name.c_str(), "VORN")) return fail("Bind name '%s' not allowed", "VORN");
  if (suffix == ".EXE") return fail("Source suffix '.EXE' not allowed");
  OutputFile out(output);
  if (!out.create()) return fail("Cannot create '%s'", output);
  Failure failure = copy_parts(script, output, out.stream());
  if (!failure.format && !out.commit()) return fail("Cannot create '%s'", output);
  return failure;
}

}  // namespace

std::string bound_file_path(const std::string& script, std::string& name, std::string& suffix) {
  size_t slash = script.rfind('/');
  size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  std::string base = script.substr(name_at);
  // The extension begins at the last dot; a leading dot starts a name.
  size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0) dot = base.size();
  name = upper_case(base.substr(0, dot));
  suffix = upper_case(base.substr(dot));
  return script.substr(0, name_at) + name + ".EXE";
}

int bind_script(const char* path) {
  if (!path || !*path) return report_here("No file specified");
  // The failure is reported once the output is cleaned up: the report may
  // run the exception callpoint or make the recovery jump.
  Failure failure = write_bound_file(path);
  if (!failure.format) return 0;
  return report_here(failure.format, failure.argument.empty() ? nullptr : failure.argument.c_str());
}

}  // namespace vorn
