#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>

#include "summary.hpp"

namespace varnel::bench {

// Runs `floor` and `subject` once untimed, then times both once per iteration of `state`,
// alternating which goes first so that any drift of the machine falls on both evenly; records
// their medians as `name` against `goal_ratio` and reports the subject's time to `state`.
void time_against_floor(benchmark::State &state, const std::function<void()> &floor,
                        const std::function<void()> &subject, std::string name, double goal_ratio,
                        BenchSummary &summary);

// Does what `time_against_floor` does for work that comes in `parts` like-sized parts, timing
// the floor and the subject part by part in turn (which goes first alternating from part to part
// and round to round), so that load from elsewhere on the machine, which changes faster than a
// whole round lasts, falls on both alike. A round's time is the sum over its parts.
void time_against_floor_by_part(benchmark::State &state, std::size_t parts,
                                const std::function<void(std::size_t)> &floor,
                                const std::function<void(std::size_t)> &subject, std::string name,
                                double goal_ratio, BenchSummary &summary);

} // namespace varnel::bench
