// Writing a bound file: the copy of the engine with its marker filled in,
// the script after it, and the output written under a temporary name.
#pragma once
#include <cstdio>
#include <string>
#include <utility>

namespace vorn {

enum class CopyStatus { kDone, kReadFailed, kWriteFailed, kTooLarge };

// Copies the engine file to the output and writes the byte 0xFF after it.
// With `fill_marker`, the first run of seven '#' in the file is replaced by
// the offset of the byte after the 0xFF, in seven digits with leading
// zeros; kTooLarge when that offset does not fit. Without a run, or without
// `fill_marker`, the copy is exact.
CopyStatus copy_with_marker(FILE* engine, FILE* output, bool fill_marker);
// Appends the rest of `from` to `to` byte for byte.
CopyStatus copy_stream(FILE* from, FILE* to);

// The binder's output file. It is written under a temporary name in its own
// directory (created new, so a symbolic link planted at either name is never
// followed) and takes its name only on commit; a file that is never
// committed is removed, so a failure leaves no half-written program behind.
class OutputFile {
 public:
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // false when the temporary file cannot be created.
  bool create();
  FILE* stream() const { return stream_; }
  // Flushes and closes the file, gives it the creator's permissions with
  // execute, and renames it to its name; false on any failure.
  bool commit();

 private:
  std::string path_;
  std::string temp_path_;
  FILE* stream_ = nullptr;
  bool committed_ = false;
};

}  // namespace vorn
