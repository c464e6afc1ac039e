#pragma once

// Included ahead of the checks when they are built for their tests: there the package directory
// and the tool path come from these functions instead of the build.

#include <string>

// Returns the package directory the checks use; the current test's fixture sets it.
const std::string &varnel_test_package_dir();

// Returns the path of the tool the command-line checks start; the current test's fixture sets it.
const std::string &varnel_test_tool_path();

#define VARNEL_PACKAGE_DIR varnel_test_package_dir()
#define VARNEL_TOOL_PATH varnel_test_tool_path()
