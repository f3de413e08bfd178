// The pattern matcher and the replacement, on texts of the value size and
// on the 1024-byte buffers of set. Input: pattern, text and replacement
// separated by zero bytes; the first byte chooses the qualifier.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/frame/limits.h"
#include "engine/vars/pattern.h"
#include "fuzz/harness.h"

namespace {

std::vector<std::string> parts_of(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size && parts.size() <= 3; ++i) {
    if (data[i] == 0)
      parts.emplace_back();
    else if (parts.back().size() < vorn::kStatementBuffer - 1)
      parts.back() += static_cast<char>(data[i]);
  }
  parts.resize(3);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorn;
  fuzz::init();
  if (size == 0) return 0;
  static const char* const kQualifiers[] = {"", "a", "l", "all", "last", "x"};
  const char* qualifier = kQualifiers[data[0] % 6];
  std::vector<std::string> parts = parts_of(data + 1, size - 1);
  const std::string& pattern = parts[0];
  const std::string& text = parts[1];
  int start = 0, length = 0;
  pattern_match(pattern.c_str(), text.c_str(), &start, &length);

  std::string replaced = text;
  pattern_replace(replaced, pattern.c_str(), parts[2].c_str(), qualifier);

  char buffer[kStatementBuffer];
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  std::vector<char> pattern_copy(pattern.begin(), pattern.end());
  pattern_copy.push_back(0);
  std::vector<char> replacement_copy(parts[2].begin(), parts[2].end());
  replacement_copy.push_back(0);
  pattern_replace(buffer, sizeof buffer, pattern_copy.data(), replacement_copy.data(), qualifier);
  return 0;
}
