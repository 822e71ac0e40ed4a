#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZRV_HAS_CALLGRIND 1
#endif

// Marks a benchmark's timed loop for Valgrind's callgrind (started with --collect-atstart=no): only the loop
// is counted, not the set-up before it (loading a track, filling it with cars), and the counts are written
// out when the loop ends, under the benchmark's name. scripts/frame_instructions.py divides the last
// such count by the frames it ran (FixedIterations): instructions per frame, exact, where times on a shared
// machine drift by more than a change saves. Outside Valgrind the marks cost a few instructions, and
// nothing without its header.
class CountedLoop {
  public:
    // With ZRV_BENCH_ITERATIONS set, a benchmark given this runs that many iterations in one run, so that
    // two builds count the same frames of the same game (a frame's cost changes as the game goes on).
    static void FixedIterations(benchmark::internal::Benchmark* benchmark) {
        if (const char* iterations = std::getenv("ZRV_BENCH_ITERATIONS")) {
            const long count = std::strtol(iterations, nullptr, 10);
            if (count > 0) {
                benchmark->Iterations(count);
            }
        }
    }

    explicit CountedLoop(std::string name) : _name(std::move(name)) {
#ifdef ZRV_HAS_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
    ~CountedLoop() {
#ifdef ZRV_HAS_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(_name.c_str());
#endif
    }
    CountedLoop(const CountedLoop&) = delete;
    CountedLoop& operator=(const CountedLoop&) = delete;

  private:
    std::string _name;
};
