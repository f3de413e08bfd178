// The store message: the first error of a statement, with a count of the
// errors recorded since it was cleared.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/frame/errors.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

struct StoreMessage {
  char text[kStoreMessageBytes] = {};
  int count = 0;
};
StoreMessage g_message;

// Formats a message whose only conversion is one "%s" (or none).
void format_message(const char* format, const char* argument) {
  std::string shown = cut_argument(argument ? argument : "");
  std::string text;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      text += shown;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      text += '%';
      ++p;
    } else {
      text += *p;
    }
  }
  std::snprintf(g_message.text, sizeof g_message.text, "%s", text.c_str());
}

}  // namespace

void store_error(const char* format, const char* argument) {
  if (g_message.count == 0) format_message(format ? format : "", argument);
  ++g_message.count;
}

const char* store_message() { return g_message.text; }
int store_message_count() { return g_message.count; }

void store_clear_message() {
  g_message.text[0] = 0;
  g_message.count = 0;
}

void store_clear_count() { g_message.count = 0; }

int report_store() { return report_here(store_message()); }

}  // namespace vorn
