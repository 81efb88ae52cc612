#pragma once

#include <atomic>
#include <cstdint>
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
    /// Inline while the answer kept holds for the factory's settings: a
    /// check with logging off costs two reads, not a call.
    bool IsEnabledFor(int level) const
    {
        const std::uint64_t cached = m_enabledLevels.load(std::memory_order_acquire);
        if (m_generation && level >= LOG_DEBUG && level <= LOG_FATAL &&
            cached >> 32 == m_generation->load(std::memory_order_acquire))
            return (cached >> level & 1) != 0;
        return AskEnabledFor(level);
    }

    void Debug(const std::string& text, const char* file, int line) const { Log(LOG_DEBUG, text, file, line); }
    void Info(const std::string& text, const char* file, int line) const { Log(LOG_INFO, text, file, line); }
    void Error(const std::string& text, const char* file, int line) const { Log(LOG_ERROR, text, file, line); }
    void Warn(const std::string& text, const char* file, int line) const { Log(LOG_WARN, text, file, line); }
    void Fatal(const std::string& text, const char* file, int line) const { Log(LOG_FATAL, text, file, line); }
    void Log(int level, const std::string& text, const char* file, int line) const;

private:
    friend class BLLLoggerFactory;
    bool AskEnabledFor(int level) const;

    std::string m_category;
    /// The factory's settings generation; null for a logger made elsewhere,
    /// which asks every time.
    const std::atomic<std::uint32_t>* m_generation = nullptr;
    /// The factory's answers for levels 1 to 5 (bit per level) in the low
    /// bits, the factory's settings generation they hold for in the high
    /// ones: an answer is asked for again only once the settings change.
    mutable std::atomic<std::uint64_t> m_enabledLevels{0};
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
    /// Counts the changes of what is enabled; never 0.
    std::uint32_t GetSettingsGeneration() const { return m_generation.load(std::memory_order_acquire); }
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
    /// Takes the record with the mutex held.
    void WriteLocked(const LogRecord& record);

    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<BLLLogger>> m_loggers;
    std::map<std::pair<std::string, int>, bool> m_enabled;
    bool m_capture = false;
    std::vector<LogRecord> m_captured;
    Sink m_sink;
    CategoryFilter m_sinkTakes;
    std::atomic<std::uint32_t> m_generation{1};
    LogRecord m_record;
};

} // namespace zel::framework
