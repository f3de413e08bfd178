// The value formats of echo: a suffix and a value through -fmt, -int,
// -hex, -octal and -float. Input: the first byte chooses the option, then
// the suffix up to a line feed, then the value.
#include <cstdint>
#include <string>

#include "engine/commands/commands.h"
#include "engine/frame/errors.h"
#include "engine/frame/limits.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorn;
  fuzz::init();
  if (size == 0) return 0;
  static const char* const kOptions[] = {"-fmt", "-int", "-hex", "-octal", "-float"};
  std::string option = kOptions[data[0] % 5];
  std::string rest = fuzz::text_of(data + 1, size - 1, kMaxWordChars * 2);
  size_t split = rest.find('\n');
  std::string suffix = rest.substr(0, split).substr(0, kMaxWordChars - option.size());
  std::string value = split == std::string::npos ? "" : rest.substr(split + 1, kMaxWordChars);
  std::string word = option + suffix;
  char echo[] = "echo";
  char empty[] = "";
  char* tok[] = {empty, echo, word.data(), value.data(), empty};
  try {
    cmd_echo(4, tok);
  } catch (RecoveryJump&) {
    g_errors = ErrorFlags{};
  }
  return 0;
}
