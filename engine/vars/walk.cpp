// Walking member lists: lookups and ordered insertion.
#include "engine/vars/walk.h"

#include <cstring>
#include <string>

#include "engine/frame/options.h"

namespace vorn {

namespace {

std::string_view name_of(const VarNode* node) {
  return std::string_view(node->name.c_str(), node->name.size());
}

}  // namespace

std::string_view take_component(std::string_view& rest) {
  const std::size_t cut = rest.find(g_options.path_sep);
  std::string_view component = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return component;
}

VarNode* walk_find(VarNode* head, VarNode* from, std::string_view name) {
  // Lists are kept in member order: past a member sorting after the name,
  // and past the last member when that sorts before it, nothing can match.
  VarNode* last = last_member(head);
  if (!last || compare_names(name_of(last), name) < 0) return nullptr;
  for (VarNode* node = from; node; node = node->next) {
    if (node->name.empty()) continue;
    std::string_view candidate = name_of(node);
    if (candidate == name) return node;
    if (compare_names(candidate, name) > 0) return nullptr;
  }
  return nullptr;
}

VarNode* walk_store(VarNode* head, VarNode* from, std::string_view name) {
  const std::string text(name);
  VarNode* last = last_member(head);
  // Appending in member order is the common case (filling a view).
  if (!last || compare_names(name_of(last), name) < 0) {
    VarNode* node = node_new(text.c_str());
    member_append(head, node);
    return node;
  }
  for (VarNode* node = from; node; node = node->next) {
    if (node->name.empty()) continue;
    std::string_view candidate = name_of(node);
    if (candidate == name) return node;
    if (compare_names(candidate, name) > 0) {
      VarNode* created = node_new(text.c_str());
      member_insert_before(node, created);
      return created;
    }
  }
  VarNode* node = node_new(text.c_str());
  member_append(head, node);
  return node;
}

void copy_out(char* out, int limit, const char* text) {
  if (!out || limit <= 0) return;
  std::size_t length = std::strlen(text ? text : "");
  if (length > static_cast<std::size_t>(limit - 1)) length = static_cast<std::size_t>(limit - 1);
  std::memmove(out, text ? text : "", length);
  out[length] = 0;
}

}  // namespace vorn
