#pragma once

#include <atomic>
#include <sstream>

#include "framework/Logger.h"
#include "framework/Mutex.h"

namespace zel::kelvane {

/// A source file's logger of one category, created on first use under its
/// own mutex.
class CFileLogger {
public:
    explicit CFileLogger(const char* category) : m_category(category) {}

    framework::BLLLogger* Get()
    {
        // Once set the logger never changes: only the first use takes the mutex.
        if (framework::BLLLogger* logger = m_logger.load(std::memory_order_acquire))
            return logger;
        return Create();
    }

private:
    framework::BLLLogger* Create()
    {
        framework::CLock lock(m_mutex);
        if (!m_logger.load(std::memory_order_relaxed))
            m_logger.store(framework::BLLLoggerFactory::GetInstance()->GetLogger(m_category), std::memory_order_release);
        return m_logger.load(std::memory_order_relaxed);
    }

    const char* m_category;
    framework::CMutex m_mutex;
    std::atomic<framework::BLLLogger*> m_logger = nullptr;
};

} // namespace zel::kelvane

/// Logs the streamed text at a level when the logger exists and is enabled
/// for it; the text is built only then, out of line, so that a call site
/// with logging off costs the check alone. Memory that runs out while the
/// text is built raises std::bad_alloc, where a stream would cut the line
/// short in silence.
#define KELVANE_LOG(FILE_LOGGER, LEVEL, STREAMED)                                                                      \
    do {                                                                                                               \
        ::zel::framework::BLLLogger* kelvaneLogger_ = (FILE_LOGGER).Get();                                             \
        if (kelvaneLogger_ && kelvaneLogger_->IsEnabledFor(LEVEL))                                                     \
            [&]() __attribute__((noinline, cold)) {                                                                    \
                ::std::ostringstream kelvaneText_;                                                                     \
                kelvaneText_.exceptions(::std::ios::badbit);                                                           \
                kelvaneText_ << STREAMED;                                                                              \
                kelvaneLogger_->Log(LEVEL, kelvaneText_.str(), __FILE__, __LINE__);                                    \
            }();                                                                                                       \
    } while (0)
