// The engine's shortcuts: statement templates and the commands bound to
// them, remembered and bound variable paths, compiled expression forms.
// Each gives exactly what the plain way gives; with the switch off the
// engine takes the plain way everywhere, which the differential tests
// compare against.
#pragma once

namespace vorn {

inline bool g_fast_paths = true;

}  // namespace vorn
