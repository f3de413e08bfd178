/*
 * Copies the engine in two passes: the first measures the file and finds the marker field, because
 * the digits put there depend on the total size, and the second writes the bytes with the field
 * patched. The script is then appended to the same stream. An output file goes through create,
 * writes to its stream, then commit, and its destructor undoes whatever was not committed.
 */
#include "engine/bind/bound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/bind/marker.h"

namespace vorn {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;
constexpr unsigned char kScriptMark = 0xFF;

// The size of the file and the offset of its first run of seven '#' (-1
// when there is none, or when not searched).
struct EngineScan {
  int64_t size = 0;
  int64_t marker = -1;
  bool failed = false;
};

EngineScan scan_engine(FILE* engine, bool search, std::vector<char>& chunk) {
  EngineScan scan;
  // The run count carries over from chunk to chunk, so a field split between two reads is still
  // found. Reading goes on after a match because the full size is needed.
  int run = 0;
  size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), engine)) > 0) {
    for (size_t i = 0; search && scan.marker < 0 && i < got; ++i) {
      run = chunk[i] == '#' ? run + 1 : 0;
      if (run == kMarkerDigits)
        scan.marker = scan.size + static_cast<int64_t>(i) + 1 - kMarkerDigits;
    }
    scan.size += static_cast<int64_t>(got);
  }
  scan.failed = std::ferror(engine) != 0;
  return scan;
}

// Writes the chunk that starts at file offset `at`, with the bytes that lie
// in the marker field replaced by the digits.
bool write_chunk(std::vector<char>& chunk, size_t length, int64_t at, int64_t marker,
                 const char* digits, FILE* output) {
  if (marker >= 0) {
    // The field may straddle two chunks: with the marker at 65533, the chunk at 0 takes digits 0
    // to 2 and the chunk at 65536 takes digits 3 to 6.
    for (int k = 0; k < kMarkerDigits; ++k) {
      int64_t index = marker + k - at;
      if (index >= 0 && index < static_cast<int64_t>(length))
        chunk[static_cast<size_t>(index)] = digits[k];
    }
  }
  return std::fwrite(chunk.data(), 1, length, output) == length;
}

// The permissions a new file of the creator gets, with its execute bit.
mode_t creator_mode() {
  // The mask can only be read by setting it, so it is put back at once.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>((0777 & ~mask) | S_IXUSR);
}

}  // namespace

CopyStatus copy_with_marker(FILE* engine, FILE* output, bool fill_marker) {
  std::vector<char> chunk(kChunkBytes);
  EngineScan scan = scan_engine(engine, fill_marker, chunk);
  if (scan.failed) return CopyStatus::kReadFailed;
  // An engine of 1000 bytes has the 0xFF at offset 1000 and the script at 1001, written as
  // 0001001.
  const int64_t script_offset = scan.size + 1;
  if (scan.marker >= 0 && script_offset > kMaxBoundOffset) return CopyStatus::kTooLarge;
  char digits[24];  // seven digits whenever a marker is filled in
  std::snprintf(digits, sizeof digits, "%7.7ld", static_cast<long>(script_offset));
  if (std::fseek(engine, 0, SEEK_SET) != 0) return CopyStatus::kReadFailed;
  int64_t at = 0;
  size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), engine)) > 0) {
    if (!write_chunk(chunk, got, at, scan.marker, digits, output)) return CopyStatus::kWriteFailed;
    at += static_cast<int64_t>(got);
  }
  if (std::ferror(engine)) return CopyStatus::kReadFailed;
  if (std::fputc(kScriptMark, output) == EOF) return CopyStatus::kWriteFailed;
  return CopyStatus::kDone;
}

CopyStatus copy_stream(FILE* from, FILE* to) {
  std::vector<char> chunk(kChunkBytes);
  size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), from)) > 0)
    if (std::fwrite(chunk.data(), 1, got, to) != got) return CopyStatus::kWriteFailed;
  return std::ferror(from) ? CopyStatus::kReadFailed : CopyStatus::kDone;
}

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
  if (!committed_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
}

bool OutputFile::create() {
  size_t slash = path_.rfind('/');
  size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  // Staying in the target's directory keeps the later rename within one file system.
  std::string temp = path_.substr(0, name_at) + "." + path_.substr(name_at) + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  temp_path_ = temp;
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) ::close(fd);
  return stream_ != nullptr;
}

bool OutputFile::commit() {
  if (!stream_) return false;
  bool written = std::fflush(stream_) == 0 && !std::ferror(stream_) &&
                 ::fchmod(::fileno(stream_), creator_mode()) == 0;
  // Closing happens even after a failed flush, and the pointer is cleared so that the destructor
  // does not close the stream again. A failure here leaves the temporary file for the destructor
  // to remove.
  bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written || !closed || ::rename(temp_path_.c_str(), path_.c_str()) != 0) return false;
  committed_ = true;
  return true;
}

}  // namespace vorn
