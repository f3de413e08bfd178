// Text blocks: startblock groups, echoblock text and setblock records, each
// taking the lines after it in the source file up to "endblock".
#pragma once
#include <string>

namespace vorn {

// True when a block line (or, for -wrap, the word read so far) is the end
// line: "endblock" with blanks before it, then the end of the line or
// blanks and a '#'.
bool is_block_end_line(const std::string& text);

}  // namespace vorn
