#pragma once

// What the benchmarks share: the sizes of the growth figures and a scope
// without logging.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/Logger.h"

namespace zel::bench {

/// `base` items and 16 times that, whose time per item shows how a path
/// grows (a quadratic one takes 16 times as long per item at the larger
/// size); with KELVANE_BENCH_SCALE_TABLE set in the environment also 4 times
/// `base`.
inline void GrowthSizes(benchmark::internal::Benchmark* b, std::int64_t base)
{
    b->Arg(base);
    if (std::getenv("KELVANE_BENCH_SCALE_TABLE"))
        b->Arg(4 * base);
    b->Arg(16 * base);
    b->Unit(benchmark::kMillisecond);
}

/// The MPLS paths' sizes: 100,000 and 1,600,000 items (and 400,000).
inline void ScaledSizes(benchmark::internal::Benchmark* b)
{
    GrowthSizes(b, 100000);
}

/// No log line is built while it lives: the sink takes no category.
class LoggingOff {
public:
    LoggingOff()
    {
        framework::BLLLoggerFactory::GetInstance()->SetSink([](const framework::LogRecord&) {},
                                                            [](const std::string&) { return false; });
    }
    ~LoggingOff() { framework::BLLLoggerFactory::GetInstance()->SetSink(nullptr); }
    LoggingOff(const LoggingOff&) = delete;
    LoggingOff& operator=(const LoggingOff&) = delete;
};

} // namespace zel::bench
