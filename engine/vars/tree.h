// Internal state of the tree shared by the store's modules.
#pragma once
#include "engine/vars/store.h"

namespace vorn::tree {

// Makes a head node the current view; empties the path cache when the view
// changes. A former current view that was cut off from the tree while it was
// current is released now.
void set_current(VarNode* head);
// Releases the whole tree (both views emptied, current view the top).
void reset();
// Releases every entry of the argument stack.
void release_saved_args();

}  // namespace vorn::tree
