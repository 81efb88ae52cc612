#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zel::framework {

class BLLLoggerFactoryForTest;

/// Log levels as numbers. They are names, not severities: nothing compares them.
enum LogLevel : int { LOG_DEBUG = 1, LOG_INFO = 2, LOG_ERROR = 3, LOG_WARN = 4, LOG_FATAL = 5 };

struct LogRecord {
    std::string category;
    int level = 0;
    std::string text;
    std::string file;
    int line = 0;
};

/// A category logger. Records go to the factory's sink (standard error by
/// default; categories beginning "user." are the ones meant for people).
class BLLLogger {
public:
    explicit BLLLogger(std::string category) : m_category(std::move(category)) {}

    const std::string& GetCategory() const { return m_category; }
    bool IsEnabledFor(int level) const;

    void Debug(const std::string& text, const char* file, int line) const { Log(LOG_DEBUG, text, file, line); }
    void Info(const std::string& text, const char* file, int line) const { Log(LOG_INFO, text, file, line); }
    void Error(const std::string& text, const char* file, int line) const { Log(LOG_ERROR, text, file, line); }
    void Warn(const std::string& text, const char* file, int line) const { Log(LOG_WARN, text, file, line); }
    void Fatal(const std::string& text, const char* file, int line) const { Log(LOG_FATAL, text, file, line); }
    void Log(int level, const std::string& text, const char* file, int line) const;

private:
    std::string m_category;
};

class BLLLoggerFactory {
public:
    using Sink = std::function<void(const LogRecord&)>;
    /// Whether a sink takes the records of a category.
    using CategoryFilter = std::function<bool(const std::string& category)>;

    static BLLLoggerFactory* GetInstance();

    /// The logger of a category, created on first use; never null.
    BLLLogger* GetLogger(const std::string& category);

    /// Sends records to a sink of the caller's (the host's report), or back to standard error with nullptr.
    /// With takes, a category the sink does not take is enabled at no level
    /// (unless records are captured for a test), so its lines are not built.
    void SetSink(Sink sink, CategoryFilter takes = nullptr);

    bool IsEnabled(const std::string& category, int level) const;
    void Write(const LogRecord& record);
    void Write(const std::string& category, int level, const std::string& text, const char* file, int line);

private:
    friend class BLLLoggerFactoryForTest;

    BLLLoggerFactory() = default;
    /// Levels enabled per category; by default every level of every category.
    void SetEnabled(const std::string& category, int level, bool enabled);
    /// Records every log record in memory instead of writing it out.
    void StartCapture();
    void StopCapture();
    std::vector<LogRecord> Captured() const;
    void ClearCaptured();

    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<BLLLogger>> m_loggers;
    std::map<std::pair<std::string, int>, bool> m_enabled;
    bool m_capture = false;
    std::vector<LogRecord> m_captured;
    Sink m_sink;
    CategoryFilter m_sinkTakes;
};

} // namespace zel::framework
