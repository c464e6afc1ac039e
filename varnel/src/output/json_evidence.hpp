#pragma once

#include "trace/trace.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>
#include <variant>

namespace varnel::output {

// Shows tag evidence as "path" then "line"; `path` points into the evidence it was built from.
struct JsonTagEvidence {
  std::string_view path;
  std::uint64_t line = 0;
};

// Shows sign-off evidence as "url" alone; `url` points into the evidence it was built from.
struct JsonSignoffEvidence {
  std::string_view url;
};

// Holds one evidence item in the shape that both the trace report and the change contract
// write; no member names the form, the two shapes tell it.
using JsonEvidence = std::variant<JsonTagEvidence, JsonSignoffEvidence>;

// Returns the JSON record of `evidence`, borrowing its texts, so `evidence` must outlive it.
JsonEvidence evidence_to_json(const trace::Evidence &evidence);

// Returns `evidence` as a JSON object with its members in declaration order.
nlohmann::ordered_json write_evidence(const JsonEvidence &evidence);

} // namespace varnel::output
