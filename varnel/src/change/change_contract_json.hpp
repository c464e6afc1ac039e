#pragma once

#include "change/change_compile.hpp"
#include "trace/trace.hpp"

#include <string>

namespace varnel::change {

// Returns `contract` as pretty-printed JSON (no trailing line break), with the trace report's
// view of its targets taken from `trace`, the trace it was compiled from; a failure of the JSON
// writer or reader throws "serialize change contract" or "kernel JSON parses".
std::string render_change_contract(const ChangeCompile &contract, const trace::Trace &trace);

} // namespace varnel::change
