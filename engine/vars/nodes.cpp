// Node records and member lists: the top view, the sys view, the current
// view, and the primitives that link, unlink and release nodes.
#include <new>

#include "engine/vars/store.h"
#include "engine/vars/tree.h"

namespace vorn {

namespace {

VarNode g_top_head;
VarNode g_sys_head;
VarNode* g_current = &g_top_head;
// Set when the current view's head was released with the view that held it:
// it stays alive (empty, unreachable) while current and is freed afterwards.
bool g_current_detached = false;

bool is_protected(const VarNode* node) {
  return node == &g_top_head || node == &g_sys_head || node == g_current;
}

void destroy_record(VarNode* node) {
  node->~VarNode();
  near_free(node, sizeof(VarNode));
}

// Releases one node's texts and its member list; the record itself goes
// unless it is a protected head, which is left as an empty list.
void release_one(VarNode* node) {
  if (node->members) {
    var_free_list(node->members);
    node->members = nullptr;
  }
  node->name.reset();
  node->value.reset();
  node->next = nullptr;
  node->prev = nullptr;
  if (!is_protected(node)) {
    destroy_record(node);
  } else if (node == g_current && node != &g_top_head && node != &g_sys_head) {
    g_current_detached = true;
  }
}

}  // namespace

VarNode* top_view() { return &g_top_head; }
VarNode* sys_view() { return &g_sys_head; }
VarNode* current_view() { return g_current; }

VarNode* node_new(const char* name) {
  void* block = near_alloc(sizeof(VarNode));
  auto* node = new (block) VarNode;
  node->name = name ? name : "";
  return node;
}

VarNode* head_new() {
  void* block = near_alloc(sizeof(VarNode));
  return new (block) VarNode;
}

VarNode* node_make_view(VarNode* node) {
  if (!node->members) {
    node->value = kViewValue;
    node->members = head_new();
  }
  return node->members;
}

void node_set_value(VarNode* node, const char* value) { node->value = value; }

void node_set_name(VarNode* node, const char* name) {
  node->name = name ? name : "";
  path_cache_clear();
}

void member_insert_before(VarNode* position, VarNode* node) {
  VarNode* before = position->prev;  // a member or the head
  node->prev = before;
  node->next = position;
  before->next = node;
  position->prev = node;
}

void member_append(VarNode* head, VarNode* node) {
  VarNode* last = head->prev ? head->prev : head;
  node->prev = last;
  node->next = nullptr;
  last->next = node;
  head->prev = node;
}

void member_insert_ordered(VarNode* head, VarNode* node) {
  const char* name = node->name.c_str();
  VarNode* last = last_member(head);
  if (!last || name_compare(last->name.c_str(), name) <= 0) {
    member_append(head, node);
    return;
  }
  for (VarNode* m = first_member(head); m; m = m->next) {
    if (!m->name.empty() && name_compare(m->name.c_str(), name) > 0) {
      member_insert_before(m, node);
      return;
    }
  }
  member_append(head, node);
}

VarNode* member_list_head(VarNode* node) {
  VarNode* p = node;
  while (p && p->name.has_value()) p = p->prev;
  return p;
}

void member_unlink(VarNode* node) { member_unlink_from(nullptr, node); }

void member_unlink_from(VarNode* head, VarNode* node) {
  VarNode* before = node->prev;
  if (!before) return;  // not in a list
  before->next = node->next;
  if (node->next) {
    node->next->prev = before;
  } else {
    if (!head) head = member_list_head(before);
    if (head) head->prev = (before == head) ? nullptr : before;
  }
  node->next = nullptr;
  node->prev = nullptr;
  path_cache_clear();
}

void node_release(VarNode* node) {
  if (!node) return;
  release_one(node);
  path_cache_clear();
}

void var_free_list(VarNode* first) {
  VarNode* node = first;
  while (node) {
    VarNode* after = node->next;
    release_one(node);
    node = after;
  }
  path_cache_clear();
}

void member_list_clear(VarNode* head) {
  if (!head) return;
  VarNode* first = head->next;
  head->next = nullptr;
  head->prev = nullptr;
  var_free_list(first);
}

namespace tree {

void set_current(VarNode* head) {
  if (head == g_current) return;
  VarNode* old = g_current;
  g_current = head;
  path_cache_clear();
  if (g_current_detached) {
    g_current_detached = false;
    if (old != &g_top_head && old != &g_sys_head) {
      member_list_clear(old);  // what was stored in it since it was cut off
      destroy_record(old);
    }
  }
}

void reset() {
  set_current(&g_top_head);
  member_list_clear(&g_top_head);
  member_list_clear(&g_sys_head);
}

}  // namespace tree

}  // namespace vorn
