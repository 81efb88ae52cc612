#pragma once

#include <sstream>

#include "framework/Logger.h"
#include "framework/Mutex.h"

namespace zel::kelvane {

/// A source file's logger of one category, created on first use under its
/// own mutex. The host calls the plug-in from one thread at a time, so the
/// logger, once made, is read without the mutex.
class CFileLogger {
public:
    explicit CFileLogger(const char* category) : m_category(category) {}

    framework::BLLLogger* Get()
    {
        if (!m_logger) {
            framework::CLock lock(m_mutex);
            m_logger = framework::BLLLoggerFactory::GetInstance()->GetLogger(m_category);
        }
        return m_logger;
    }

private:
    const char* m_category;
    framework::CMutex m_mutex;
    framework::BLLLogger* m_logger = nullptr;
};

} // namespace zel::kelvane

/// Logs the streamed text at a level when the logger exists and is enabled
/// for it; the text is built only then, so that a call site with logging off
/// costs the check alone. Memory that runs out while the text is built raises
/// std::bad_alloc, where a stream would cut the line short in silence.
#define KELVANE_LOG(FILE_LOGGER, LEVEL, STREAMED)                                                                      \
    do {                                                                                                               \
        ::zel::framework::BLLLogger* kelvaneLogger_ = (FILE_LOGGER).Get();                                             \
        if (kelvaneLogger_ && kelvaneLogger_->IsEnabledFor(LEVEL)) {                                                   \
            ::std::ostringstream kelvaneText_;                                                                         \
            kelvaneText_.exceptions(::std::ios::badbit);                                                               \
            kelvaneText_ << STREAMED;                                                                                  \
            kelvaneLogger_->Log(LEVEL, kelvaneText_.str(), __FILE__, __LINE__);                                        \
        }                                                                                                              \
    } while (0)
