#pragma once

#include "output/json_writer.hpp"
#include "trace/trace.hpp"

namespace varnel::output {

// Chooses the order of a record's members: as the record declares them, or sorted by name as a
// generic JSON value keeps them.
enum class MemberOrder : std::uint8_t { Declared = 0, ByName = 1 };

// Chooses whether a finding shows the members that only a review sets ("criterion" and
// "suggestedRevision").
enum class ReviewMembers : std::uint8_t { Omit = 0, Show = 1 };

// Writes `evidence` as an object: a tag as "path" and "line", a sign-off as "url" alone; no
// member names the form, the two shapes tell it.
void write_evidence(JsonWriter &writer, const trace::Evidence &evidence, MemberOrder order);

// Writes `requirement` as the trace report shows it: id, title and type when present, the
// required stages, and every stage's completeness and evidence, stages in name order.
void write_requirement(JsonWriter &writer, const trace::RequirementTrace &requirement,
                       MemberOrder order);

// Writes `finding` as an object with its severity as text; absent members are left out.
void write_finding(JsonWriter &writer, const trace::Finding &finding, ReviewMembers review);

} // namespace varnel::output
