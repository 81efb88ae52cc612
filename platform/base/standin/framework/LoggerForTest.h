#pragma once

// Test hooks of the stand-in logger factory.

#include <string>
#include <vector>

#include "framework/Logger.h"

namespace zel::framework {

class BLLLoggerFactoryForTest {
public:
    /// Levels enabled per category; by default every level of every category.
    static void SetEnabled(const std::string& category, int level, bool enabled)
    {
        BLLLoggerFactory::GetInstance()->SetEnabled(category, level, enabled);
    }
    /// Records every log record in memory instead of writing it out.
    static void StartCapture() { BLLLoggerFactory::GetInstance()->StartCapture(); }
    static void StopCapture() { BLLLoggerFactory::GetInstance()->StopCapture(); }
    static std::vector<LogRecord> Captured() { return BLLLoggerFactory::GetInstance()->Captured(); }
    static void ClearCaptured() { BLLLoggerFactory::GetInstance()->ClearCaptured(); }
};

/// Captures log records for the scope of a test.
class LogCaptureForTest {
public:
    LogCaptureForTest() { BLLLoggerFactoryForTest::StartCapture(); }
    ~LogCaptureForTest() { BLLLoggerFactoryForTest::StopCapture(); }
    LogCaptureForTest(const LogCaptureForTest&) = delete;
    LogCaptureForTest& operator=(const LogCaptureForTest&) = delete;
    std::vector<LogRecord> Records() const { return BLLLoggerFactoryForTest::Captured(); }
    /// The records of one category and level, texts only.
    std::vector<std::string> Texts(const std::string& category, int level) const;
};

} // namespace zel::framework
