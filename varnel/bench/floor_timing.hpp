#pragma once

#include <benchmark/benchmark.h>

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

} // namespace varnel::bench
