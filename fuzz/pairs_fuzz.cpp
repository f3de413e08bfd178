// Name and value records loaded into the store (setblock). The first four
// bytes choose the record range.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/vars/store.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorn;
  fuzz::init();
  if (size < 4) return 0;
  store_init();
  const int first = static_cast<int8_t>(data[0]) * 256 + data[1];
  const int last = static_cast<int8_t>(data[2]) * 256 + data[3];
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  FILE* in = fmemopen(text.data(), text.size(), "r");
  if (!in) return 0;
  store_clear_message();
  pairs_load(in, first, last);
  std::fclose(in);
  return 0;
}
