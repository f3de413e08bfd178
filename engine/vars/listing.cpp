// The two listing formats of the variable tree.
#include <cstring>
#include <string>
#include <vector>

#include "engine/frame/options.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {

namespace {

constexpr const char* kEtc = " (etc.)";

// The value as the one-level listing shows it.
std::string shown_value(const VarNode* node, int width) {
  std::string value = node->value.c_str();
  if (static_cast<int>(value.size()) >= width) {
    int kept = (width > 55 ? 54 : width - 1) - 6;
    value.resize(kept > 0 ? static_cast<size_t>(kept) : 0);
    value += kEtc;
  }
  return value;
}

}  // namespace

void list_view_level(FILE* out, int width) {
  for (const VarNode* m = first_member(current_view()); m; m = next_member(m)) {
    if (!m->value.has_value()) continue;
    std::fprintf(out, "%-10s\t%s\n", m->name.c_str(), shown_value(m, width).c_str());
  }
}

int list_view_tree(const char* path, FILE* out) {
  const VarNode* head = nullptr;
  if (!path[0]) head = current_view();
  else if (std::strcmp(path, "sys") == 0) head = sys_view();
  else {
    const VarNode* node = var_find(path);
    if (!node) return -1;
    head = node->members;
  }
  // Depth first without recursion: each frame is the next node of one list
  // and the length of the path that leads to that list.
  struct Frame {
    const VarNode* next;
    size_t path_length;
  };
  const char sep = g_options.path_sep;
  std::string prefix = path;
  std::vector<Frame> frames{{first_member(head), prefix.size()}};
  while (!frames.empty()) {
    Frame& frame = frames.back();
    const VarNode* node = frame.next;
    if (!node) {
      frames.pop_back();
      continue;
    }
    frame.next = next_member(node);
    prefix.resize(frame.path_length);
    if (node->name.has_value())
      std::fprintf(out, "%s%c%s\t%s\n", prefix.c_str(), sep, node->name.c_str(),
                   node->value.c_str());
    if (is_view(node)) {
      prefix += sep;
      prefix += node->name.c_str();
      frames.push_back({first_member(node->members), prefix.size()});
    }
  }
  return 0;
}

}  // namespace vorn
