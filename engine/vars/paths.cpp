// Names and paths: the component check, normalisation with indirect
// components, and the member order.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/frame/options.h"
#include "engine/vars/store.h"
#include "engine/vars/walk.h"

namespace vorn {

namespace {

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
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

uint32_t numeric_value(std::string_view text) {
  uint32_t value = 0;
  for (char c : text) value = value * 10u + static_cast<uint32_t>(c - '0');
  return value;
}

// A value that stands for several components must not hold empty ones.
bool has_empty_component(const std::string& value) {
  const char sep = g_options.path_sep;
  if (value.empty() || value.front() == sep || value.back() == sep) return true;
  return value.find(std::string(2, sep)) != std::string::npos;
}

// Replaces an indirect component by the value it names; fails with the
// store message recorded.
int resolve_indirect(std::string& component, const char* rest_of_path) {
  char value[kMaxPathChars + 1];
  if (var_read(component.c_str(), value, kMaxPathChars) != 0) return -1;
  if (std::strncmp(value, kViewValue, 6) == 0) {
    store_clear_message();
    store_error("Variable component '%s' is view", rest_of_path);
    return -1;
  }
  if (name_check(value) != 0 || has_empty_component(value)) {
    store_clear_message();
    store_error("Invalid variable name '%s'", value);
    return -1;
  }
  component = value;
  return 0;
}

}  // namespace

int name_check(char* component) {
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

int path_normalize(const char* path, char* out) {
  const char sep = g_options.path_sep;
  const char* p = path ? path : "";
  if (*p == g_options.var_prefix || *p == sep) ++p;
  if (*p == sep) ++p;

  std::string result;
  bool appended = false;
  while (true) {
    const char* end = p;
    while (*end && *end != sep) ++end;
    std::size_t length = static_cast<std::size_t>(end - p);
    if (length == 0) break;
    if (length > static_cast<std::size_t>(kMaxComponentChars)) {
      store_error("Variable name too big", nullptr);
      out[0] = 0;
      return -1;
    }
    std::string component(p, length);
    char check[kMaxComponentChars + 1];
    std::memcpy(check, component.c_str(), length + 1);
    if (name_check(check) != 0) {
      store_clear_message();
      store_error("Invalid variable name '%s'", component.c_str());
      out[0] = 0;
      return -1;
    }
    component = check;
    if (component[0] == g_options.var_prefix && resolve_indirect(component, p) != 0) {
      out[0] = 0;
      return -1;
    }
    if (result.size() + component.size() + (appended ? 1 : 0) >
        static_cast<std::size_t>(kMaxPathChars)) {
      store_error("Variable name too big", nullptr);
      out[0] = 0;
      return -1;
    }
    if (appended) result += sep;
    result += component;
    appended = true;
    if (*end != sep) break;
    p = end + 1;
  }
  if (!appended) {
    store_error("Illegal variable name", nullptr);
    out[0] = 0;
    return -1;
  }
  std::memcpy(out, result.c_str(), result.size() + 1);
  return 0;
}

int name_compare(const char* a, const char* b) {
  return compare_names(a ? std::string_view(a) : std::string_view(),
                       b ? std::string_view(b) : std::string_view());
}

NameKey::NameKey(std::string_view name) : text(name), numeric(all_digits(name)) {
  if (numeric) value = numeric_value(name);
}

int compare_keys(const NameKey& a, const NameKey& b) {
  const bool a_empty = a.text.empty();
  const bool b_empty = b.text.empty();
  if (a_empty || b_empty) return a_empty == b_empty ? 0 : (a_empty ? -1 : 1);
  if (a.numeric && b.numeric) return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
  if (a.numeric != b.numeric) return a.numeric ? -1 : 1;
  const int c = a.text.compare(b.text);  // char_traits<char> compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compare_names(std::string_view a, std::string_view b) {
  return compare_keys(NameKey(a), NameKey(b));
}

bool path_is_sys(const char* path) {
  return path && std::strncmp(path, "sys", 3) == 0 && path[3] == g_options.path_sep;
}

}  // namespace vorn
