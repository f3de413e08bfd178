// Bound variable paths: the normalised path worked out once, its nodes
// found again only when the tree's links changed.
#include "engine/vars/bound_path.h"

#include <algorithm>
#include <cstring>

#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/vars/path_cache.h"
#include "engine/vars/walk.h"

namespace vorn {

namespace {

inline bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A character a component may hold that neither splits a path nor starts
// an indirect component nor is folded away: then normalising the component
// is copying it (folded to lower case under case folding).
inline bool is_plain_char(char c) {
  if (is_name_char(c)) return true;
  return (c == '.' || c == ':') && c != g_options.path_sep;
}

inline char folded(char c) {
  return g_options.case_folding && c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Appends one plain component to the fixed path; false when it is no plain
// component or the path would be too long.
bool append_component(path_memo::Resolution& r, std::string_view component) {
  if (component.empty() || component.size() > static_cast<size_t>(kMaxComponentChars) ||
      r.steps == path_memo::kMaxSteps)
    return false;
  const size_t at = r.length + (r.steps ? 1u : 0u);
  if (at + component.size() > static_cast<size_t>(kMaxPathChars)) return false;
  if (r.steps) r.path[r.length] = g_options.path_sep;
  for (size_t i = 0; i < component.size(); ++i) {
    if (!is_plain_char(component[i])) return false;
    r.path[at + i] = folded(component[i]);
  }
  r.length = static_cast<uint8_t>(at + component.size());
  r.path[r.length] = 0;
  r.step[r.steps++] = {r.length, nullptr, nullptr, {}};
  return true;
}

}  // namespace

BoundPath::BoundPath(const char* name) : name_(name), switches_(g_options.packed_switches()) {
  // Names that begin with a prefix or a separator are stripped by the
  // store's operations in ways of their own: those are not bound.
  if (!is_name_char(name[0])) return;
  const char sep = g_options.path_sep;
  std::string_view rest(name);
  for (;;) {
    const size_t cut = rest.find(sep);
    const std::string_view component = rest.substr(0, cut);
    if (component.empty()) break;  // an empty component ends the path
    const bool last = cut == std::string_view::npos || cut + 1 == rest.size() ||
                      rest[cut + 1] == sep;
    if (component[0] == g_options.var_prefix) {
      // Only a last indirect component naming a plain variable is bound.
      std::string index(component.substr(1));
      if (!last || fixed_.steps == 0 || index.empty() || index.size() > kMaxComponentChars) return;
      for (char& c : index) {
        if (!is_name_char(c)) return;
        c = folded(c);
      }
      index_ = std::make_unique<BoundPath>(index.c_str());
      if (index_->form_ != Form::kPlain) return;
      break;
    }
    if (!append_component(fixed_, component)) return;
    if (last) break;
    rest.remove_prefix(cut + 1);
  }
  if (fixed_.steps == 0) return;
  // Paths in the sys view start elsewhere and are never cached.
  const std::string_view first(fixed_.path, fixed_.step[0].through);
  if (first == "sys") return;
  form_ = index_ ? Form::kIndexed : Form::kPlain;
}

bool BoundPath::resolve_fixed() {
  const uint64_t now = path_memo::generation();
  if (resolved_ && generation_ == now) return true;
  resolved_ = false;
  VarNode* head = current_view();
  size_t start = 0;
  for (int k = 0; k < fixed_.steps; ++k) {
    path_memo::Resolution::Step& s = fixed_.step[k];
    const std::string_view component(fixed_.path + start, s.through - start);
    VarNode* node = walk_find(head, head, component);
    if (!node) return false;
    s.node = node;
    s.head = head;
    if (k + 1 < fixed_.steps) {
      if (!node->members) return false;
      head = node->members;
    }
    start = s.through + 1u;
  }
  generation_ = now;
  resolved_ = true;
  return true;
}

VarNode* BoundPath::tail_node(std::string_view tail, bool create) {
  VarNode* head = fixed_.node()->members;
  VarNode* from = head;
  const uint64_t now = path_memo::generation();
  if (hint_ && hint_head_ == head && hint_generation_ == now &&
      compare_names(std::string_view(hint_->name.c_str(), hint_->name.size()), tail) <= 0)
    from = hint_;
  VarNode* node = create ? walk_store(head, from, tail) : walk_find(head, from, tail);
  if (node) {
    hint_ = node;
    hint_head_ = head;
    hint_generation_ = now;
  }
  return node;
}

// The value var_read of the indirect component gives, when it is a plain
// component: folded into `out` (kMaxComponentChars + 1 bytes). The index
// is then ready to add the entries of that read (touch).
const char* BoundPath::index_value(char* out, size_t& length) {
  BoundPath& index = *index_;
  index.peeked_ = nullptr;
  if (!index.resolve_fixed()) return nullptr;
  const VarNode* node = index.fixed_.node();
  if (!node->value.has_value()) return nullptr;
  length = node->value.size();
  if (length == 0 || length > static_cast<size_t>(kMaxComponentChars)) return nullptr;
  const char* value = node->value.c_str();
  for (size_t i = 0; i < length; ++i) {
    if (!is_plain_char(value[i])) return nullptr;
    out[i] = folded(value[i]);
  }
  out[length] = 0;
  index.peeked_ = index.fixed_.node();
  return out;
}

const char* BoundPath::checked_value(const VarNode* node, int limit) const {
  if (!node->value.has_value() || node->value.size() >= static_cast<size_t>(limit)) return nullptr;
  const char* value = node->value.c_str();
  // "(view)" reads as the view's name; "(null)" and the like go the long way.
  return value[0] == '(' ? nullptr : value;
}

const char* BoundPath::peek(const char* word, int limit) {
  peeked_ = nullptr;
  if (form_ == Form::kUnbound || switches_ != g_options.packed_switches() ||
      hook_installed(kHookVarLookup) || !resolve_fixed())
    return nullptr;
  if (form_ == Form::kPlain) {
    const char* value = checked_value(fixed_.node(), limit);
    if (value) peeked_ = fixed_.node();
    return value;
  }
  // The word: the prefix, the fixed components, the separator, the tail.
  const size_t n = fixed_.length;
  if (word[0] != g_options.var_prefix || std::memcmp(word + 1, fixed_.path, n) != 0 ||
      word[n + 1] != g_options.path_sep)
    return nullptr;
  const std::string_view path(word + 1);
  const std::string_view tail = path.substr(n + 1);
  if (tail.empty() || path.size() > static_cast<size_t>(kMaxPathChars) ||
      tail.find(g_options.path_sep) != std::string_view::npos || !fixed_.node()->members)
    return nullptr;
  VarNode* node = tail_node(tail, false);
  const char* value = node ? checked_value(node, limit) : nullptr;
  if (!value) return nullptr;
  peeked_ = node;
  peeked_head_ = fixed_.node()->members;
  std::memcpy(peeked_path_, path.data(), path.size());
  peeked_length_ = path.size();
  return value;
}

void BoundPath::touch() {
  if (!peeked_) return;
  if (form_ == Form::kPlain) {
    path_memo::add_resolved(fixed_);
    return;
  }
  const std::string_view path(peeked_path_, peeked_length_);
  if (path_cache::add_if_starts_at_last(path, peeked_, peeked_head_)) return;
  touch_fixed();
  path_cache::add(path, peeked_, peeked_head_);
}

void BoundPath::touch_fixed() {
  for (int k = 0; k < fixed_.steps; ++k) {
    const path_memo::Resolution::Step& s = fixed_.step[k];
    path_cache::add(fixed_.path_through(k), s.node, s.head, s.slot);
  }
}

namespace {

int general(int status, const char* out, size_t& length) {
  length = status == 0 ? std::strlen(out) : 0;
  return status;
}

size_t copy_value(char* out, int limit, const char* value) {
  const size_t n = std::min(std::strlen(value), static_cast<size_t>(limit - 1));
  std::memcpy(out, value, n);
  out[n] = 0;
  return n;
}

}  // namespace

int BoundPath::read_expand(char* out, int limit, size_t& length) {
  if (form_ == Form::kPlain) {
    const char* value = peek(nullptr, limit);
    if (!value) return general(var_read_expand(name_.c_str(), out, limit), out, length);
    touch();
    length = copy_value(out, limit, value);
    return 0;
  }
  char word[kMaxPathChars + 2];
  if (form_ == Form::kIndexed && switches_ == g_options.packed_switches() &&
      !hook_installed(kHookVarLookup) && resolve_fixed()) {
    char tail[kMaxComponentChars + 1];
    size_t n = 0;
    if (index_value(tail, n) && fixed_.length + 1u + n <= kMaxPathChars) {
      word[0] = g_options.var_prefix;
      std::memcpy(word + 1, fixed_.path, fixed_.length);
      word[fixed_.length + 1] = g_options.path_sep;
      std::memcpy(word + fixed_.length + 2, tail, n + 1);
      if (const char* value = peek(word, limit)) {
        // The indirect component is read while the path is normalised.
        index_->touch();
        touch();
        length = copy_value(out, limit, value);
        return 0;
      }
    }
  }
  return general(var_read_expand(name_.c_str(), out, limit), out, length);
}

int BoundPath::normalize(char* out, size_t& length) {
  if (form_ == Form::kUnbound || switches_ != g_options.packed_switches())
    return general(path_normalize(name_.c_str(), out), out, length);
  if (form_ == Form::kPlain) {
    std::memcpy(out, fixed_.path, fixed_.length + 1u);
    length = fixed_.length;
    return 0;
  }
  char tail[kMaxComponentChars + 1];
  size_t n = 0;
  if (!index_value(tail, n) || fixed_.length + 1u + n > kMaxPathChars)
    return general(path_normalize(name_.c_str(), out), out, length);
  index_->touch();
  std::memcpy(out, fixed_.path, fixed_.length);
  out[fixed_.length] = g_options.path_sep;
  std::memcpy(out + fixed_.length + 1, tail, n + 1);
  length = fixed_.length + 1 + n;
  return 0;
}

int BoundPath::store(const char* word, const char* value) {
  if (form_ == Form::kUnbound || switches_ != g_options.packed_switches() || !value ||
      store_low_memory() || hook_installed(kHookVarStore) || !resolve_fixed())
    return var_store(word, value);
  char text[kMaxValueChars + 1];
  const size_t length = strnlen(value, kMaxValueChars);
  std::memcpy(text, value, length);
  text[length] = 0;
  if (form_ == Form::kPlain) return path_memo::store_resolved(fixed_, text, length);

  const size_t n = fixed_.length;
  if (word[0] != g_options.var_prefix || std::memcmp(word + 1, fixed_.path, n) != 0 ||
      word[n + 1] != g_options.path_sep)
    return var_store(word, value);
  const std::string_view path(word + 1);
  const std::string_view tail = path.substr(n + 1);
  if (tail.empty() || path.size() > static_cast<size_t>(kMaxPathChars) ||
      tail.find(g_options.path_sep) != std::string_view::npos)
    return var_store(word, value);
  // As the walk stores: each fixed component made a view, then the tail;
  // a walk that starts in the tail's list passes the tail only.
  if (!fixed_.node()->members || !path_cache::starts_at_last(path, path_cache::Slot{})) {
    for (int k = 0; k < fixed_.steps; ++k) {
      if (store_low_memory()) return -1;
      const path_memo::Resolution::Step& s = fixed_.step[k];
      path_cache::add(fixed_.path_through(k), s.node, s.head, s.slot);
      node_make_view(s.node);
    }
  }
  if (store_low_memory()) return -1;
  VarNode* node = tail_node(tail, true);
  set_plain_value(node, text, length);
  path_cache::add(path, node, fixed_.node()->members);
  return 0;
}

}  // namespace vorn
