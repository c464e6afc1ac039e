#pragma once

#include "support/result.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace varnel::cli {

enum class ContractFormat { Text, Json };

// Runs the whole change-compile pipeline over the repository at `root` for `target_ids` and
// returns the contract as text in `format`; fails with the library's message (a manifest error
// or an undeclared target id), followed by a hint line naming the directory when it holds no
// manifest at all. A broken invariant throws `InvariantViolation`.
Result<std::string, std::string> run_change_compile(const std::filesystem::path &root,
                                                    const std::vector<std::string> &target_ids,
                                                    ContractFormat format);

} // namespace varnel::cli
