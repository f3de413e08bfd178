// Names and paths: the component check, normalisation with indirect
// components, and the member order.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/frame/options.h"
#include "engine/vars/path_memo.h"
#include "engine/vars/store.h"
#include "engine/vars/walk.h"

namespace vorn {

namespace {

// Turns a path as given into its normalised form and supplies the keys that order members.
// path_normalize answers from the memo where it can; otherwise it strips the lead, checks each
// component with name_check, replaces those starting with the prefix by the value they name, and
// joins the results. On failure it returns -1 with a message in the store and an empty output. The
// prefix character is allowed only at the start of a component.
bool allowed_char(char c, bool first) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 128 && std::isalnum(u)) return true;
  if (c == '_' || c == '.' || c == ':' || c == g_options.path_sep) return true;
  return first && c == g_options.var_prefix;
}

void fold_lower(char* text) {
  for (char* p = text; *p; ++p) {
    unsigned char u = static_cast<unsigned char>(*p);
    if (u < 128) *p = static_cast<char>(std::tolower(u));
  }
}

bool all_digits(std::string_view text) {
  // An empty name counts as text; otherwise it would compare as the number 0.
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects digits only, which NameKey ensures through all_digits. "42" goes 4, then 4 * 10 + 2;
// "007" and "7" both give 7.
uint32_t numeric_value(std::string_view text) {
  uint32_t value = 0;
  for (char c : text) value = value * 10u + static_cast<uint32_t>(c - '0');
  return value;
}

// A value that stands for several components must not hold empty ones.
bool has_empty_component(const char* value) {
  const char sep = g_options.path_sep;
  const size_t n = std::strlen(value);
  if (n == 0 || value[0] == sep || value[n - 1] == sep) return true;
  for (size_t i = 1; i < n; ++i)
    if (value[i] == sep && value[i - 1] == sep) return true;
  return false;
}

// Replaces an indirect component (in `component`, of the room of a path)
// by the value it names; fails with the store message recorded.
int resolve_indirect(char* component, const char* rest_of_path) {
  char value[kMaxPathChars + 1];
  if (var_read(component, value, kMaxPathChars) != 0) return -1;
  // Only the first six characters are compared, so any value that begins like the view marker is
  // refused.
  if (std::strncmp(value, kViewValue, 6) == 0) {
    store_clear_message();
    store_error("Variable component '%s' is view", rest_of_path);
    return -1;
  }
  if (name_check(value) != 0 || has_empty_component(value)) {
    // Drops the message name_check may have left, so that the one reported shows the whole value.
    store_clear_message();
    store_error("Invalid variable name '%s'", value);
    return -1;
  }
  std::strcpy(component, value);
  return 0;
}

int refuse(const char* format, const char* argument, char* out) {
  store_error(format, argument);
  out[0] = 0;
  return -1;
}

}  // namespace

int name_check(char* component) {
  // Folds the caller's buffer in place, so the component must be writable and later steps see the
  // lower-case form.
  if (g_options.case_folding) fold_lower(component);
  std::size_t length = std::strlen(component);
  if (length == 0) {
    store_error("Illegal variable name", nullptr);
    return -1;
  }
  if (length > static_cast<std::size_t>(kMaxComponentChars)) {
    store_error("Variable name too big", nullptr);
    return -1;
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (!allowed_char(component[i], i == 0)) {
      store_error("Illegal variable name '%s'", component);
      return -1;
    }
  }
  return 0;
}

const char* path_stripped(const char* path) {
  const char* p = path ? path : "";
  // At most one prefix or separator goes, then one more separator. With '@' and '/', "@/a" and
  // "//a" both give "a", while "@@a" gives "@a", whose first component is indirect.
  if (*p == g_options.var_prefix || *p == g_options.path_sep) ++p;
  if (*p == g_options.path_sep) ++p;
  return p;
}

int path_normalize(const char* path, char* out) {
  // A path that led somewhere before reads the same.
  if (const path_memo::Resolution* known = path_memo::find(path_memo::Key(path))) {
    // The extra byte copies the terminator that Recorder wrote.
    std::memcpy(out, known->path, known->length + 1u);
    return 0;
  }
  bool indirect = false;
  return path_normalize(path, out, indirect);
}

int path_normalize(const char* path, char* out, bool& indirect) {
  const char sep = g_options.path_sep;
  const char* p = path_stripped(path);
  // The path is built apart from `out`, which is written only on success or emptied on failure, so
  // a partial path is never handed back.
  char result[kMaxPathChars + 1];
  size_t length = 0;
  bool appended = false;
  indirect = false;
  while (true) {
    const char* end = p;
    while (*end && *end != sep) ++end;
    const size_t n = static_cast<size_t>(end - p);
    // An empty component ends the path: "a/" and "a//b" both give "a".
    if (n == 0) break;
    if (n > static_cast<size_t>(kMaxComponentChars)) return refuse("Variable name too big", nullptr, out);
    // Room for an indirect component's value, which may be a whole path.
    char component[kMaxPathChars + 1];
    std::memcpy(component, p, n);
    component[n] = 0;
    if (name_check(component) != 0) {
      // Replaces the specific message from name_check by one that quotes the component as written,
      // before folding.
      store_clear_message();
      const std::string given(p, n);
      return refuse("Invalid variable name '%s'", given.c_str(), out);
    }
    if (component[0] == g_options.var_prefix) {
      indirect = true;
      if (resolve_indirect(component, p) != 0) {
        out[0] = 0;
        return -1;
      }
    }
    // Measured again, because an indirect component may now hold a longer value, even several
    // components.
    const size_t added = std::strlen(component);
    // Counts the separator too: adding "cd" to "a/b" needs 3 + 2 + 1 = 6 characters. The
    // terminator has its own byte in the buffers.
    if (length + added + (appended ? 1 : 0) > static_cast<size_t>(kMaxPathChars))
      return refuse("Variable name too big", nullptr, out);
    if (appended) result[length++] = sep;
    std::memcpy(result + length, component, added);
    length += added;
    appended = true;
    if (*end != sep) break;
    p = end + 1;
  }
  // Reached with nothing appended when the path is null, empty or consists of its lead alone.
  if (!appended) return refuse("Illegal variable name", nullptr, out);
  std::memcpy(out, result, length);
  out[length] = 0;
  return 0;
}

int name_compare(const char* a, const char* b) {
  // A null name compares as an empty one.
  return compare_names(a ? std::string_view(a) : std::string_view(),
                       b ? std::string_view(b) : std::string_view());
}

NameKey::NameKey(std::string_view name) : text(name), numeric(all_digits(name)) {
  if (numeric) value = numeric_value(name);
}

int compare_names(std::string_view a, std::string_view b) {
  return compare_keys(NameKey(a), NameKey(b));
}

bool path_is_sys(const char* path) {
  // Tests the path as given, without stripping or folding. path[3] is read only after three
  // characters matched, so it is at worst the terminator, as for "sys".
  return path && std::strncmp(path, "sys", 3) == 0 && path[3] == g_options.path_sep;
}

}  // namespace vorn
