// The variable tree store. Results are 0 for success and -1 for failure; a
// failure has recorded its message in the store message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace vorn {

inline constexpr int kMemoryReserve = 10000;    // bytes kept free on both heaps
inline constexpr int kPathCacheEntries = 10;    // the path cache
inline constexpr int kStoreMessageBytes = 80;   // the store message text
inline constexpr int kMaxPathChars = 120;       // a path handed to the store
inline constexpr int kMaxComponentChars = 119;  // one path component
inline constexpr int kPairsMaxRecord = 32766;   // pairs_load record range
inline constexpr const char* kViewValue = "(view)";
inline constexpr const char* kNullText = "(null)";

// ---------------------------------------------------------------------------
// Memory. The store measures two heaps against the budget VORN_HEAP (bytes,
// default 64 MiB): the near heap (node records, path cache copies and the
// blocks of near_alloc) and the far heap (names and values).

// A name or value text on the far heap: absent (a null pointer in the record
// layout) or a text. Assigning checks the reserve as far_string_alloc does.
class FarText {
 public:
  FarText() = default;
  FarText(const FarText&) = delete;
  FarText& operator=(const FarText&) = delete;
  ~FarText() { reset(); }

  // A null text makes it absent.
  FarText& operator=(const char* text) {
    assign(text);
    return *this;
  }
  void assign(const char* text);
  // A text of this length (no zero inside).
  void assign(const char* text, std::size_t length);
  void reset();
  void swap(FarText& other) noexcept {
    std::swap(text_, other.text_);
    std::swap(set_, other.set_);
  }

  bool has_value() const { return set_; }
  // The text, or nullptr when absent.
  const char* get() const { return set_ ? text_.c_str() : nullptr; }
  // The text, or "" when absent.
  const char* c_str() const { return text_.c_str(); }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

 private:
  std::string text_;
  bool set_ = false;
};

// One variable, or the head of a member list (no name, no value).
struct VarNode {
  FarText name;             // this path component; absent in a head node
  FarText value;            // absent in a head node and before the first store
  VarNode* next = nullptr;  // next in the same member list
  // Previous member (the head node for the first member). In a head node:
  // the last member of the list (null when empty), kept by the member-list
  // helpers below; change lists only through those helpers.
  VarNode* prev = nullptr;
  VarNode* members = nullptr;  // head node of this variable's members, if a view
};

// near_alloc: a block of size+1 bytes, counted in the used-bytes count. The
// reserve check records "Far memory limit exceeded" / "Memory limit
// exceeded" and sets the low-memory flag; the block is allocated in every
// case. near_free releases it (null is ignored).
void* near_alloc(std::size_t size);
void near_free(void* block, std::size_t size);
char* far_string_alloc(std::size_t length);
void far_string_free(char* block);
// Copies including the terminator; a null source gives an empty string.
void far_string_get(char* destination, const char* source);
void far_string_put(char* destination, const char* source);

bool store_low_memory();
// Free bytes of each heap against the budget (never below 0).
int64_t memory_free_near();
int64_t memory_free_far();
int64_t memory_budget();
// Near-heap bytes handed out (each block counts its size plus one).
uint32_t memory_used_count();

// ---------------------------------------------------------------------------
// Store message (first error of a statement wins).
void store_error(const char* format, const char* argument);
const char* store_message();
// Reports the store message with the current line (report_here).
int report_store();
int store_message_count();
// Clears the store message and its count (per statement).
void store_clear_message();
// Clears the count only (the text is overwritten by the next first error).
void store_clear_count();

// ---------------------------------------------------------------------------
// The tree.
VarNode* top_view();      // head of the top-level variables
VarNode* sys_view();      // head of the sys view
VarNode* current_view();  // head of the list relative paths resolve against

inline bool is_view(const VarNode* node) { return node && node->members; }
// First member of a member list given its head (null when empty).
inline VarNode* first_member(const VarNode* head) { return head ? head->next : nullptr; }
inline VarNode* next_member(const VarNode* node) { return node ? node->next : nullptr; }
// Last member of a member list given its head (null when empty).
inline VarNode* last_member(const VarNode* head) { return head ? head->prev : nullptr; }

// Node and list primitives (they keep the list links and the head's
// last-member link consistent).
VarNode* node_new(const char* name);  // named node, no value, no members
VarNode* head_new();                  // empty member-list head
// Gives a node that has no member list the value "(view)" and an empty
// member list; returns the list head.
VarNode* node_make_view(VarNode* node);
void node_set_value(VarNode* node, const char* value);
// Renames a node (the path cache is emptied).
void node_set_name(VarNode* node, const char* name);
void member_append(VarNode* head, VarNode* node);
void member_insert_before(VarNode* position, VarNode* node);
// Links a node at its member-order position (after members that compare
// equal).
void member_insert_ordered(VarNode* head, VarNode* node);
// Takes a node out of its list (members stay with it); empties the cache.
void member_unlink(VarNode* node);
// The same when the list's head is known (no walk back to find it).
void member_unlink_from(VarNode* head, VarNode* node);
// The head node of the list that holds this member.
VarNode* member_list_head(VarNode* node);
// Releases a node with its name, value and all nested members.
void node_release(VarNode* node);
// Releases that node and every node after it in its list, with all their
// members (a head given here is skipped when it is protected); empties the
// path cache.
void var_free_list(VarNode* first);
// Releases every member of a list, keeping its head.
void member_list_clear(VarNode* head);

// ---------------------------------------------------------------------------
// Names and paths.
int name_check(char* component);
int path_normalize(const char* path, char* out /* >= 121 bytes */);
int name_compare(const char* a, const char* b);
// True when the path begins with "sys" and the separator.
bool path_is_sys(const char* path);

// The path cache.
void path_cache_clear();
int path_cache_count();
const char* path_cache_path(int entry);
const VarNode* path_cache_node(int entry);

// ---------------------------------------------------------------------------
// Variables.
// Stores a value (cut to 100 characters) at the path.
int var_store(const char* path, const char* value);
// Publishes an engine status value in the sys view ("sys", separator, name).
int store_sys_value(const char* name, const std::string& value);
VarNode* var_find(const char* path);
int var_read(const char* path, char* out, int limit);
int var_read_expand(const char* name, char* out, int limit);
int var_delete(const char* path);
int view_clear();
int view_enter(const char* path);

int args_save();
int args_restore();
int args_unwind(int level);
int args_count();

int pairs_load(FILE* stream, int first, int last);
int pairs_load_file(const char* name, int first, int last);

// Resets the whole tree to its start state (top view, sys view), reads the
// budget from VORN_HEAP.
void store_init();

// ---------------------------------------------------------------------------
// Attributes. `path` is normalised (no prefix), `attribute` one component.
// The output is set to "(null)" first; at most limit-1 characters are
// written.
int attribute_eval(const char* path, const char* attribute, char* out,
                   int limit = kMaxPathChars + 1);
// The depth-first successor of a path among the plain variables of the top
// view ("" when none).
std::string lexnext(const char* path);
// Reads name^attribute through var_read_expand (limit 120); raises the
// constraint "variable expression" when the two are too long together.
int attr_read(const char* name, const char* attribute, char* out);

}  // namespace vorn
