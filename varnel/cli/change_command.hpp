#pragma once

#include "change/change_compile.hpp"
#include "output/json_writer.hpp"
#include "support/result.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace varnel::cli {

enum class ContractFormat { Text, Json };

// Runs the whole change-compile pipeline over the repository at `root` for `target_ids` and
// returns the contract with its enclosing symbols filled in; fails with the library's message (a
// manifest error or an undeclared target id), followed by a hint line naming the directory when it
// holds no manifest at all. A broken invariant throws `InvariantViolation`.
Result<change::ChangeCompile, std::string>
run_change_compile(const std::filesystem::path &root, const std::vector<std::string> &target_ids);

// Hands `contract` as text in `format` to `out`, piece by piece, so that the JSON of a contract
// with many findings never exists whole next to it. Text that cannot be written throws
// `InvariantViolation` before `out` receives anything.
void write_contract(const change::ChangeCompile &contract, ContractFormat format,
                    const output::JsonSink &out);

} // namespace varnel::cli
