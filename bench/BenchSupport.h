#pragma once

#include <QString>

#include <functional>

// A benchmark measures one path of the program against a baseline in the same run. Both run
// through bench_path and bench_baseline, so that bench/instructions.sh can count each one's
// instructions with callgrind (on a busy machine the count is the figure to trust).

extern "C" void bench_path(const std::function<void()>* work);
extern "C" void bench_baseline(const std::function<void()>* work);
// A part of the path or of the baseline (called from within it) whose count
// bench/instructions.sh prints besides the whole one's.
extern "C" void bench_path_part(const std::function<void()>* work);
extern "C" void bench_baseline_part(const std::function<void()>* work);

struct Bench_Case {
    QString title;    // what is measured, with its size
    QString path;     // name of the measured path
    QString baseline; // name of the baseline
    QString goal;     // the ratio aimed at, as text
    std::function<void()> run_path;
    std::function<void()> run_baseline;
};

// Runs both `iterations` times in alternating rounds and prints the fastest round of each and
// their ratio. Under valgrind each runs `iterations` times once, for the instruction count.
// Returns the exit status of the program.
int Bench_Run(const Bench_Case& c, int iterations);

// The iteration count from argv[1], else `fallback`.
int Bench_Iterations(int argc, char* argv[], int fallback);
