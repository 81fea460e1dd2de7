// The platform's type registry: the names of the types that the libraries register at start-up.
#pragma once

#include <string>
#include <vector>

namespace kelvra::platform {

// Appends a type name to the registry.
void RegisterType(const std::string& name);

// Every registered name, in the order of registration.
const std::vector<std::string>& RegisteredTypes();

} // namespace kelvra::platform
