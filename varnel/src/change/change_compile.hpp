#pragma once

#include "support/result.hpp"
#include "trace/trace.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnel::change {

// Holds one required stage of a target: whether it has evidence, and a copy of that evidence.
struct Obligation {
  std::string requirement_id;
  std::string stage;
  bool satisfied = false;
  std::vector<trace::Evidence> evidence;
};

// Holds a non-target requirement tagged in some file that a target is tagged in; `shared_files`
// is sorted, without repeats, and never empty.
struct Related {
  std::string id;
  std::optional<std::string> title;
  std::vector<std::string> shared_files;
};

// Holds one trace tag of a context file; `enclosing_symbol` stays absent until the symbol index
// fills it.
struct ContextTag {
  std::string requirement_id;
  std::string stage;
  std::uint64_t line = 0;
  std::optional<std::string> enclosing_symbol;
};

// Holds a file that a target is tagged in, with every trace tag in it; `resolution` stays absent
// until the symbol index could index the file.
struct ContextFile {
  std::string path;
  std::optional<std::string> resolution;
  std::vector<ContextTag> tags;
};

// Holds the change contract for a set of target requirements; owns copies of everything it took
// from the trace.
struct ChangeCompile {
  std::vector<trace::RequirementTrace> targets;
  std::vector<Obligation> obligations;
  std::vector<Related> related;
  std::vector<ContextFile> context_files;
  std::vector<trace::Finding> findings;
  std::vector<std::string> stage_order;
};

// Returns the change contract of `target_ids` (any order, repeats allowed) over `trace`, or
// "change compile error: requirement '{}' is not declared in the manifest" naming the smallest
// undeclared id; a required stage missing from a target's stages throws "required stage in map".
Result<ChangeCompile, std::string> compile_change(const trace::Trace &trace,
                                                  const std::vector<std::string> &target_ids);

// Does the same with a trace handed over, taking its targets and findings over instead of copying
// them; the trace is left valid but unspecified.
Result<ChangeCompile, std::string> compile_change(trace::Trace &&trace,
                                                  const std::vector<std::string> &target_ids);

} // namespace varnel::change
