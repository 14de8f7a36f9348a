// A measured call beside its anchor in the same program: each benchmark iteration runs the
// anchor and then the subject, each timed on its own clock, so both see the same machine at
// the same moment. The medians of each are reported (anchor_us, subject_us) with their ratio
// (subject_over_anchor), and the benchmark fails when either call does not give its expected
// answer (the checks return FALSE).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace benchpair {

inline double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One call that either succeeds with its expected answer or says what went wrong.
struct Timed {
    std::function<bool(std::string* why)> call;
};

// Runs the pair until the benchmark library has enough iterations. `inner` calls of each per
// iteration (a call much shorter than the clock's resolution is timed in a run of calls). The
// counters are per call.
inline void Run(benchmark::State& state, const Timed& anchor, const Timed& subject, int inner = 1,
                const char* anchorName = "anchor_us", const char* subjectName = "subject_us")
{
    std::vector<double> a, s;
    std::string why;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool okA = true, okS = true;
        for (int i = 0; i < inner && okA; i++) okA = anchor.call(&why);
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < inner && okS && okA; i++) okS = subject.call(&why);
        auto t2 = std::chrono::steady_clock::now();
        if (!okA || !okS) {
            state.SkipWithError((std::string(okA ? "subject: " : "anchor: ") + why).c_str());
            return;
        }
        a.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / inner);
        s.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / inner);
    }
    double ma = Median(a), ms = Median(s);
    state.counters[anchorName] = ma;
    state.counters[subjectName] = ms;
    state.counters["subject_over_anchor"] = ma > 0 ? ms / ma : 0;
}

}  // namespace benchpair
