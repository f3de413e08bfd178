// The capture forms of set (-cmd, -head, -inlin, -tail): a statement runs
// with its output in the command work file, which is then read back.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/set.h"
#include "engine/frame/errors.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {

namespace {

// A captured line may hold 118 characters.
constexpr long kCapturedLineLimit = 119;

enum class Capture { lines, first_line, last_line };

// Runs a statement with both output streams pointed at the work file. On
// the way out (also on a recovery jump) it ends the captured text with the
// end mark, notes a write that failed in `write_error`, seeks back to where
// the capture began and restores the streams.
class OutputCapture {
 public:
  OutputCapture(FILE* file, long mark, int& write_error)
      : file_(file),
        mark_(mark),
        base_(g_ctx.base_output),
        current_(g_ctx.current_output),
        write_error_(write_error) {
    g_ctx.base_output = file;
    g_ctx.current_output = file;
  }
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;
  ~OutputCapture() {
    write_section_mark(file_);
    write_error_ = stream_write_error(file_);
    std::fseek(file_, mark_, SEEK_SET);
    g_ctx.base_output = base_;
    g_ctx.current_output = current_;
  }

 private:
  FILE* file_;
  long mark_;
  FILE* base_;
  FILE* current_;
  int& write_error_;
};

// Seeks the work file back to the mark when the read-back ends.
class SeekBack {
 public:
  SeekBack(FILE* file, long mark) : file_(file), mark_(mark) {}
  SeekBack(const SeekBack&) = delete;
  SeekBack& operator=(const SeekBack&) = delete;
  ~SeekBack() { std::fseek(file_, mark_, SEEK_SET); }

 private:
  FILE* file_;
  long mark_;
};

Capture capture_kind(const char* option) {
  if (option_match(option, "-head") || option_match(option, "-inlin"))
    return Capture::first_line;
  if (option_match(option, "-tail")) return Capture::last_line;
  return Capture::lines;
}

std::string read_first_line(FILE* file) {
  std::string text;
  for (int c = std::fgetc(file); c != EOF && c != '\n' && c != kSectionMark;
       c = std::fgetc(file)) {
    check_limit(static_cast<long>(text.size()), kCapturedLineLimit, "string length");
    text += static_cast<char>(c);
  }
  return text;
}

// The last line: a character after a line feed starts the text again, so
// output that ends with an empty line gives the empty text.
std::string read_last_line(FILE* file) {
  std::string text;
  bool after_line_feed = false;
  for (int c = std::fgetc(file); c != EOF && c != kSectionMark; c = std::fgetc(file)) {
    if (after_line_feed) text.clear();
    check_limit(static_cast<long>(text.size()), kCapturedLineLimit, "string length");
    after_line_feed = (c == '\n');
    if (!after_line_feed) text += static_cast<char>(c);
  }
  return text;
}

int store_captured(Capture kind, const std::string& name, FILE* file) {
  store_clear_message();
  if (kind == Capture::lines) return lines_to_view(name.c_str(), file, 1, kPairsMaxRecord);
  std::string text = kind == Capture::first_line ? read_first_line(file) : read_last_line(file);
  return var_store(name.c_str(), text.c_str());
}

}  // namespace

int set_capture(int count, char** tok) {
  if (int r = set_args_check(CountRule::at_least, 6, 3, 4, count, tok))
    return rejected_status(r);
  FILE* file = g_cmd_file;
  if (!file)
    return report_error("Cannot create file '%s'", work_file_name("CMD").c_str(),
                        current_line());
  // The statement may read statements of its own, which reuse the vector.
  const std::string name = tok[3];
  const Capture kind = capture_kind(tok[2]);
  const long mark = std::ftell(file);
  int status = 0;
  int write_error = 0;
  {
    OutputCapture capture(file, mark, write_error);
    status = dispatch(count - 4, tok + 4);
  }
  if (status != 0) return status;
  if (write_error) return report_here(std::strerror(write_error));
  int stored = 0;
  {
    SeekBack seek_back(file, mark);
    stored = store_captured(kind, name, file);
  }
  return stored != 0 ? report_error(store_message(), nullptr, current_line()) : 0;
}

}  // namespace vorn
