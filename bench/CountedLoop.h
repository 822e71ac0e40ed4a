#pragma once

#include <string>
#include <utility>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZRV_HAS_CALLGRIND 1
#endif

// Marks a benchmark's timed loop for Valgrind's callgrind (started with --collect-atstart=no): only the loop
// is counted, not the set-up before it (loading a track, filling it with cars), and the counts are written
// out when the loop ends, under the benchmark's name. scripts/frame_instructions.py divides the last
// such count by the last run's iterations: instructions per frame, exact, where times on a shared machine
// drift by more than a change saves. Outside Valgrind the marks cost a few instructions, and nothing
// without its header.
class CountedLoop {
  public:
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
