// Store operations on whole views: copying, filling a view from lines or
// a text, the listings, and the operations that rename, sort and thin out
// the members of a view. Results are 0, or -1 with the store message.
#pragma once
#include <cstdio>

namespace vorn {

// Copies a variable, or a view with all its members, to the target path.
// 0, or -1 with the store message recorded.
int var_copy(const char* target, const char* source);

// Replaces the variable by a view whose members 1, 2, ... hold the lines
// first to last of the stream (up to a byte 255 or the end). 0 or -1.
int lines_to_view(const char* view, FILE* stream, int first, int last);
// The same for the lines of a file opened by name. 0 or -1.
int file_to_view(const char* view, const char* file_name, int first, int last);
// Replaces the variable by a view whose members hold the pieces of the text
// cut by the splitting mode ("word", "punct...", "char", "byte", "hex",
// "octal", "binary" or one separator character). 0 or -1.
int split_to_view(const char* view, const char* text, const char* mode);

// Cut width of the one-level listing.
inline constexpr int kListWidth = 50;

// One line "%-10s\t%s\n" per member of the current view that has a value;
// values of `width` characters or more are cut and end in " (etc.)".
void list_view_level(FILE* out, int width);
// One line "%s%c%s\t%s\n" per node of a subtree, depth first: "" lists the
// current view, "sys" the sys view, any other path the view it names
// (-1 with the store message when it cannot be found).
int list_view_tree(const char* path, FILE* out);

// Renames the members of the view to 1, 2, 3, ... in their order.
int view_renumber(const char* view);
// Renumbers leaving out n (the argument is view:n) and creates an empty n.
int view_insert_gap(const char* view_and_number);
// Deletes members whose value repeats the previous member's, renumbers.
int view_unique(const char* view);
// Sorts the members' values ("sort", "rsort", "nsort", "nrsort"), renumbers.
int view_sort_values(const char* view, const char* sort_word);
// Reorders the members' subtrees by the value of their member `key`.
int view_sort_by_key(const char* view, const char* sort_word, const char* key);

}  // namespace vorn
