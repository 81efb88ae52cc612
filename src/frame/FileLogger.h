#pragma once

#include <sstream>

#include "frame/LogText.h"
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
        framework::CLock lock(m_mutex);
        if (!m_logger)
            m_logger = framework::BLLLoggerFactory::GetInstance()->GetLogger(m_category);
        return m_logger;
    }

private:
    const char* m_category;
    framework::CMutex m_mutex;
    framework::BLLLogger* m_logger = nullptr;
};

} // namespace zel::kelvane

/// Logs the streamed text at a level when the logger exists and is enabled
/// for it; the text is built only then.
#define KELVANE_LOG(FILE_LOGGER, LEVEL, STREAMED)                                                                      \
    do {                                                                                                               \
        ::zel::framework::BLLLogger* kelvaneLogger_ = (FILE_LOGGER).Get();                                             \
        if (kelvaneLogger_ && kelvaneLogger_->IsEnabledFor(LEVEL)) {                                                   \
            ::zel::kelvane::CLogText kelvaneText_;                                                                     \
            kelvaneText_ << STREAMED;                                                                                  \
            kelvaneLogger_->Log(LEVEL, kelvaneText_.str(), __FILE__, __LINE__);                                        \
        }                                                                                                              \
    } while (0)
