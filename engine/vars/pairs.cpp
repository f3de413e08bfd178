// Loading name and value records from a text stream (setblock).
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/frame/workfiles.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

// Reads text records of a name, white space and a value up to the line end, and stores those
// numbered first to last through var_store. pairs_load_file checks memory, opens the file and
// passes the stream to pairs_load, which calls read_record until the range, the stream or the
// section ends. Results are 0 for success and -1 for failure, with the message left in the store.
// Records stored before a failure stay stored.
constexpr std::size_t kMaxRecordName = 117;
constexpr std::size_t kMaxRecordValue = 98;

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool is_end(int c) { return c == EOF || c == kSectionMark; }

int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

bool at_end(FILE* stream) {
  int c = std::fgetc(stream);
  if (c == EOF) return true;
  std::ungetc(c, stream);
  return false;
}

// Skips white space; returns the first other character (or the end).
int skip_space(FILE* stream) {
  int c;
  do c = std::fgetc(stream);
  while (c != EOF && is_space(c));
  return c;
}

// Stops at a line feed, unlike skip_space, so that an empty value is not filled from the next
// line.
int skip_blanks(FILE* stream) {
  int c;
  do c = std::fgetc(stream);
  while (c == ' ' || c == '\t');
  return c;
}

enum class Read { kRecord, kEnd, kFailed };

// Reads one record; kEnd when the stream ends inside or before the name.
Read read_record(FILE* stream, std::string& name, std::string& value) {
  name.clear();
  value.clear();
  int c = skip_space(stream);
  while (!is_end(c) && !is_space(c)) {
    name += static_cast<char>(c);
    c = std::fgetc(stream);
  }
  if (is_end(c)) return Read::kEnd;
  if (name.size() > kMaxRecordName) {
    store_error("Illegal variable name '%s'", name.c_str());
    return Read::kFailed;
  }
  // For "NAME\r\n" the name ends at the carriage return and skip_blanks then returns the line
  // feed, which also gives an empty value.
  if (c != '\n') c = skip_blanks(stream);  // a line feed here: empty value
  while (!is_end(c) && c != '\n') {
    value += static_cast<char>(c);
    c = std::fgetc(stream);
  }
  // Done before the length check, so 98 characters followed by a carriage return still fit.
  if (!value.empty() && value.back() == '\r') value.pop_back();
  if (value.size() > kMaxRecordValue) {
    store_error("Variable '%s' value too big", name.c_str());
    return Read::kFailed;
  }
  // Put back so that pairs_load meets the mark after this record and stops there.
  if (c == kSectionMark) std::ungetc(c, stream);
  return Read::kRecord;
}

}  // namespace

int pairs_load(FILE* stream, int first, int last) {
  first = clamp(first, 1, kPairsMaxRecord);
  // The lower bound is the clamped first, so first 5 with last 2 loads record 5 alone.
  last = clamp(last, first, kPairsMaxRecord);
  if (!stream || at_end(stream)) return 0;
  std::string name;
  std::string value;
  for (int record = 1;; ++record) {
    const Read result = read_record(stream, name, value);
    if (result == Read::kEnd) return 0;
    if (result == Read::kFailed) return -1;
    if (record > last) return 0;
    // Records before first are still read and checked, so a malformed one there fails the load
    // too.
    if (record >= first && var_store(name.c_str(), value.c_str()) != 0) return -1;
    int c = std::fgetc(stream);
    if (is_end(c)) return 0;
    std::ungetc(c, stream);
  }
}

int pairs_load_file(const char* name, int first, int last) {
  if (store_low_memory()) {
    store_error("Memory limit exceeded", nullptr);
    return -1;
  }
  // A directory opens but holds no records.
  struct stat info {};
  const bool directory = name && ::stat(name, &info) == 0 && S_ISDIR(info.st_mode);
  FILE* stream = name && !directory ? std::fopen(name, "r") : nullptr;
  if (!stream) {
    store_error("File '%s' - not found", name);
    return -1;
  }
  // A message recorded during the load makes the result -1 even when pairs_load returns 0.
  const int errors_before = store_message_count();
  const int result = pairs_load(stream, first, last);
  std::fclose(stream);
  return result == 0 && store_message_count() == errors_before ? 0 : -1;
}

}  // namespace vorn
