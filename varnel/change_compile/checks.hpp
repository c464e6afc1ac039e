#pragma once

#include "harness/check.hpp"

#include <span>

namespace varnel::change_compile {

// Returns the static table of the five change-compile checks, sorted by name.
std::span<const harness::CheckDescriptor> change_compile_checks();

} // namespace varnel::change_compile
