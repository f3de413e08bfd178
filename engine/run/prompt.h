// The interactive mode: the start-up script, then prompt turns for ever.
#pragma once

namespace vorn {

[[noreturn]] void run_interactive(int argc, char** argv);

}  // namespace vorn
