#include "engine/bind/binder.h"

#include "engine/frame/errors.h"

namespace vorn {

int bind_script(const char* path) {
  if (!path || !*path) return report_here("No file specified");
  return report_here("Cannot bind '%s': binding is not available in this build", path);
}

}  // namespace vorn
