#pragma once
// Counts every heap allocation of the process (the replaced operator new is malloc-backed, so
// free matches it). Include in exactly one file of a benchmark.
// TESS_ALLOC_TRACE=N: BenchAlloc::StartTrace() then prints the call stacks of the next N
// allocations to stderr (tools: addr2line -f -C -e <bench> <offset>).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>

namespace BenchAlloc {
inline std::atomic<long long> g_count{0};
inline bool g_tracing = false;
inline int g_traceLeft = 0;

inline long long Count() { return g_count.load(std::memory_order_relaxed); }

inline void StartTrace() {
    const char* trace = std::getenv("TESS_ALLOC_TRACE");
    g_traceLeft = trace ? std::atoi(trace) : 0;
    g_tracing = g_traceLeft > 0;
}
inline void StopTrace() { g_tracing = false; }

inline void _Trace() {
    if (!g_tracing || g_traceLeft <= 0) return;
    g_tracing = false;  // backtrace itself may allocate
    --g_traceLeft;
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fputs("-- allocation\n", stderr);
    backtrace_symbols_fd(frames, n, 2);
    g_tracing = true;
}

inline void* _Alloc(std::size_t n) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    _Trace();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace BenchAlloc

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return BenchAlloc::_Alloc(n); }
void* operator new[](std::size_t n) { return BenchAlloc::_Alloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
