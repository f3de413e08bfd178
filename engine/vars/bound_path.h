// Variable references bound once. A statement that runs again and again
// names the same variables; a bound path remembers what its name
// normalises to and which nodes that path leads to, while the tree's links
// stay as they were (the path memo's generation), so that reading and
// storing through it neither normalises nor walks.
//
// Two forms are bound: a plain path (no indirect component) and a path
// whose last component alone is indirect, as $list:$i. Every operation
// gives exactly the result, the output, the messages and the path-cache
// entries of the store operation it stands for; whatever a binding does not
// cover (a hook, a missing variable, a view, a value too long, low memory)
// goes to that operation itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/vars/path_memo.h"
#include "engine/vars/store.h"

namespace vorn {

class BoundPath {
 public:
  BoundPath() = default;
  // The name as the reader collected it, after the variable prefix.
  explicit BoundPath(const char* name);
  BoundPath(BoundPath&&) noexcept = default;
  BoundPath& operator=(BoundPath&&) noexcept = default;

  // Reading the name as the reader does: var_read_expand(name). `length`
  // is that of the output (0 on failure).
  int read_expand(char* out, int limit, size_t& length);
  // The name as an assignment target: path_normalize(name). The output is
  // also what the statement's word holds after the prefix.
  int normalize(char* out, size_t& length);

  // The same variable through the word a statement holds for it (the
  // prefix and what normalize gave):
  // The value var_read_expand(word) would copy, when that read would do
  // nothing else but add its path-cache entries (`touch`); null otherwise,
  // with nothing done.
  const char* peek(const char* word, int limit);
  // The path-cache entries of the read that `peek` looked at.
  void touch();
  // var_store(word, value).
  int store(const char* word, const char* value);

 private:
  enum class Form : uint8_t { kUnbound, kPlain, kIndexed };

  bool resolve_fixed();
  VarNode* tail_node(std::string_view tail, bool create);
  const char* index_value(char* folded, size_t& length);
  const char* checked_value(const VarNode* node, int limit) const;
  void touch_fixed();

  Form form_ = Form::kUnbound;
  std::string name_;  // as given, for the store's own operations
  uint64_t switches_ = 0;
  // The plain path, or the components before the indirect one.
  path_memo::Resolution fixed_;
  uint64_t generation_ = 0;  // fixed_'s steps hold in this generation
  bool resolved_ = false;
  // The indirect component's variable (a plain path).
  std::unique_ptr<BoundPath> index_;
  // The node the last component led to, a start for the next walk.
  VarNode* hint_ = nullptr;
  VarNode* hint_head_ = nullptr;
  uint64_t hint_generation_ = 0;
  // What peek looked at, for touch.
  VarNode* peeked_ = nullptr;
  VarNode* peeked_head_ = nullptr;
  char peeked_path_[kMaxPathChars + 1] = {};
  size_t peeked_length_ = 0;
};

}  // namespace vorn
