// The platform's type registry: a process-wide list of type names.
#include "platform/typeregistry.h"

namespace kelvra::platform {

namespace {

std::vector<std::string>& Registry() {
  static std::vector<std::string> names;
  return names;
}

} // namespace

void RegisterType(const std::string& name) {
  Registry().push_back(name);
}

const std::vector<std::string>& RegisteredTypes() {
  return Registry();
}

} // namespace kelvra::platform
