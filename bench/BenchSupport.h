#pragma once

// What the benchmarks share: the sizes of the scaled figures and a scope
// without logging.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "framework/Logger.h"

namespace zel::bench {

/// 100,000 items; with KELVANE_BENCH_SCALE_TABLE set in the environment also
/// 400,000 and 1,600,000, to show that the cost per item stays flat.
inline void ScaledSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100000);
    if (std::getenv("KELVANE_BENCH_SCALE_TABLE"))
        b->Arg(400000)->Arg(1600000);
    b->Unit(benchmark::kMillisecond);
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
