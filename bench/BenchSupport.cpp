/*
 * Runs one benchmark case by calling each of its two closures through its own non-inlined extern
 * "C" function, so an instruction counter can tell the path's work from the baseline's. Time_Ns
 * loops a closure through one of these functions and returns the total wall time. Bench_Run warms
 * both closures up, then times five alternating rounds and keeps the fastest round of each. It
 * prints the milliseconds per call and the ratio of path to baseline. Under valgrind it only runs
 * each closure the full count once, with no timing.
 */
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QTextStream>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#else
#define RUNNING_ON_VALGRIND 0 // the count then covers every round
#endif

#include <algorithm>
#include <cstdlib>
#include <limits>

extern "C" __attribute__((noinline)) void bench_path(const std::function<void()>* work)
{
    (*work)();
    // The empty asm after the call means the function still has work to do once the call returns,
    // so the call cannot become a tail jump. This keeps this function's frame on the stack while
    // the work runs, and the memory clobber stops the compiler from moving memory accesses across
    // it.
    asm volatile("" ::: "memory");
}

extern "C" __attribute__((noinline)) void bench_baseline(const std::function<void()>* work)
{
    (*work)();
    asm volatile("" ::: "memory");
}

extern "C" __attribute__((noinline)) void bench_path_part(const std::function<void()>* work)
{
    (*work)();
    asm volatile("" ::: "memory");
}

extern "C" __attribute__((noinline)) void bench_baseline_part(const std::function<void()>* work)
{
    (*work)();
    asm volatile("" ::: "memory");
}

namespace {

// Returns the total for all the calls, not the time of one; zero iterations give almost zero.
qint64 Time_Ns(void (*through)(const std::function<void()>*), const std::function<void()>& f,
               int iterations)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < iterations; ++i)
        through(&f);
    return t.nsecsElapsed();
}

} // namespace

int Bench_Iterations(int argc, char* argv[], int fallback)
{
    // atoi gives 0 for text that is not a number, and the max turns that into 1, so "abc" or "-5"
    // run once; "20" gives 20.
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

int Bench_Run(const Bench_Case& c, int iterations)
{
    QTextStream out(stdout);
    out << c.title << '\n';
    if (RUNNING_ON_VALGRIND) {
        Time_Ns(bench_path, c.run_path, iterations);
        Time_Ns(bench_baseline, c.run_baseline, iterations);
        out << "(under valgrind: " << iterations << " iteration(s) of each, no times)\n";
        return 0;
    }
    // Warm-up runs, untimed: 2000 iterations give 201 calls of each, and fewer than 10 iterations
    // still give one.
    Time_Ns(bench_path, c.run_path, iterations / 10 + 1);
    Time_Ns(bench_baseline, c.run_baseline, iterations / 10 + 1);
    // Alternating rounds; the fastest round of each kind is the least disturbed one.
    constexpr int Rounds = 5;
    // 2000 iterations give 400 calls per round; below 5, each round makes one call, so more calls
    // run than were asked for.
    const int perRound = std::max(1, iterations / Rounds);
    // Starting from the largest value lets the first round's time always win the first min.
    qint64 path = std::numeric_limits<qint64>::max();
    qint64 baseline = path;
    for (int r = 0; r < Rounds; ++r) {
        path = std::min(path, Time_Ns(bench_path, c.run_path, perRound));
        baseline = std::min(baseline, Time_Ns(bench_baseline, c.run_baseline, perRound));
    }
#ifdef NDEBUG
    out << "optimised build; ";
#else
    out << "debug build (figures for an optimised build differ); ";
#endif
    out << Rounds << " rounds of " << perRound << ", fastest round of each (wall time)\n";
    out << qSetFieldWidth(28) << Qt::left << c.path << qSetFieldWidth(0)
        << QString::number(double(path) / perRound / 1e6, 'f', 3) << " ms each\n";
    out << qSetFieldWidth(28) << Qt::left << c.baseline << qSetFieldWidth(0)
        << QString::number(double(baseline) / perRound / 1e6, 'f', 3) << " ms each\n";
    // Above 1 the path is slower than the baseline: 0.3 ms against 0.25 ms prints 1.20.
    out << qSetFieldWidth(28) << Qt::left << QStringLiteral("ratio") << qSetFieldWidth(0)
        << QString::number(double(path) / double(baseline), 'f', 2) << " (goal: " << c.goal
        << ")\n";
    return 0;
}
