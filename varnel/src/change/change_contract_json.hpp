#pragma once

#include "change/change_compile.hpp"
#include "output/json_writer.hpp"
#include "trace/trace.hpp"

#include <string>

namespace varnel::change {

// Returns `contract` as pretty-printed JSON (no trailing line break), its targets shown as the
// trace report shows them with every object's members sorted by name; `trace` is the trace it
// was compiled from, which the contract no longer needs. Text that is not UTF-8 throws
// "serialize trace report" within the targets and "serialize change contract" elsewhere.
std::string render_change_contract(const ChangeCompile &contract, const trace::Trace &trace);

// Does the same without the trace, which may then be released before the text is built.
std::string render_change_contract(const ChangeCompile &contract);

// Hands the text that `render_change_contract` returns to `sink` in pieces, so that a contract
// with many findings is not held next to its whole text; text that is not UTF-8 throws before
// `sink` receives anything.
void stream_change_contract(const ChangeCompile &contract, const output::JsonSink &sink);

} // namespace varnel::change
