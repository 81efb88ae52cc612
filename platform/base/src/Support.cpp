/*
 * Implements support services: assertion text, a logger factory, string resources with numbered
 * placeholders, an event message list and a task manager that runs on simulated time. The logger
 * factory's state sits behind one mutex. It sends each record to a test capture, else to a sink,
 * else to standard error. The task manager has no real clock: time moves only when CtmYield
 * advances it, running due tasks in time order. Each singleton is allocated on first use and never
 * destroyed.
 */
#include "framework/Exceptions.h"
#include "framework/EventMessage.h"
#include "framework/Logger.h"
#include "framework/LoggerForTest.h"
#include "framework/Resource.h"
#include "framework/Scriptable.h"
#include "framework/TaskManager.h"

#include <iostream>
#include <tuple>
#include <utility>

namespace zel::framework {

std::string FormatAssertion(const std::string& message, const char* expression, const char* file, int line)
{
    return "Assertion Failed: " + message + " Expression: " + expression + " File: " + file +
           " Line: " + std::to_string(line);
}

// --- logging ---------------------------------------------------------------

bool BLLLogger::IsEnabledFor(int level) const
{
    // Each check asks the factory, so a later change to the settings also reaches loggers that
    // were handed out earlier.
    return BLLLoggerFactory::GetInstance()->IsEnabled(m_category, level);
}

void BLLLogger::Log(int level, const std::string& text, const char* file, int line) const
{
    BLLLoggerFactory::GetInstance()->Write(m_category, level, text, file, line);
}

BLLLoggerFactory* BLLLoggerFactory::GetInstance()
{
    // Never destroyed: loggers are used from static destructors at unload.
    static BLLLoggerFactory* instance = new BLLLoggerFactory();
    return instance;
}

BLLLogger* BLLLoggerFactory::GetLogger(const std::string& category)
{
    std::lock_guard lock(m_mutex);
    // A new category gets an empty slot, and its logger is made once. Later calls return the same
    // pointer, which stays valid while the map owns it.
    auto& slot = m_loggers[category];
    if (!slot)
        slot = std::make_unique<BLLLogger>(category);
    return slot.get();
}

void BLLLoggerFactory::SetEnabled(const std::string& category, int level, bool enabled)
{
    std::lock_guard lock(m_mutex);
    m_enabled[{category, level}] = enabled;
}

bool BLLLoggerFactory::IsEnabled(const std::string& category, int level) const
{
    std::lock_guard lock(m_mutex);
    // During a capture the sink's category filter is ignored. Otherwise a filter that rejects the
    // category turns off every level.
    if (!m_capture && m_sinkTakes && !m_sinkTakes(category))
        return false;
    // With no settings, every category and level is on. Otherwise only the pairs set to false are
    // off.
    if (m_enabled.empty())
        return true;
    auto it = m_enabled.find({category, level});
    return it == m_enabled.end() || it->second;
}

void BLLLoggerFactory::StartCapture()
{
    std::lock_guard lock(m_mutex);
    m_capture = true;
    m_captured.clear();
}

void BLLLoggerFactory::StopCapture()
{
    std::lock_guard lock(m_mutex);
    m_capture = false;
    m_captured.clear();
    // Stopping a capture also drops every enabled setting, so levels a test turned off come back
    // on.
    m_enabled.clear();
}

std::vector<LogRecord> BLLLoggerFactory::Captured() const
{
    std::lock_guard lock(m_mutex);
    return m_captured;
}

void BLLLoggerFactory::ClearCaptured()
{
    std::lock_guard lock(m_mutex);
    m_captured.clear();
}

void BLLLoggerFactory::SetSink(Sink sink, CategoryFilter takes)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
    // The filter is kept only alongside a sink, so clearing the sink also stops IsEnabled from
    // consulting the filter.
    m_sinkTakes = m_sink ? std::move(takes) : nullptr;
}

void BLLLoggerFactory::Write(const std::string& category, int level, const std::string& text, const char* file,
                             int line)
{
    Write(LogRecord{category, level, text, file ? file : "", line});
}

void BLLLoggerFactory::Write(const LogRecord& record)
{
    std::lock_guard lock(m_mutex);
    // The destinations are tried in order: capture, then sink, then standard error, and each
    // record goes to only one of them.
    if (m_capture) {
        m_captured.push_back(record);
        return;
    }
    if (m_sink) {
        m_sink(record);
        return;
    }
    static const char* const names[] = {"?", "DEBUG", "INFO", "ERROR", "WARN", "FATAL"};
    // Levels 1 to 5 pick their name and any other level prints "?". For example, level 3 prints
    // "ERROR" and level 7 prints "?".
    const char* name = record.level >= 1 && record.level <= 5 ? names[record.level] : names[0];
    std::cerr << name << ' ' << record.category << ": " << record.text << '\n';
}

std::vector<std::string> LogCaptureForTest::Texts(const std::string& category, int level) const
{
    std::vector<std::string> texts;
    for (const LogRecord& r : Records())
        if (r.category == category && r.level == level)
            texts.push_back(r.text);
    return texts;
}

// --- resources -------------------------------------------------------------

CResourceManager& CResourceManager::Instance()
{
    static CResourceManager* instance = new CResourceManager();
    return *instance;
}

void CResourceManager::AddStringResource(uint64_t id, const std::string& text)
{
    // Adding a text for an id that already exists replaces the earlier text.
    m_texts[id] = text;
}

const std::string* CResourceManager::FindStringResource(uint64_t id) const
{
    auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : &it->second;
}

std::string ResourceFormatter::ToString() const
{
    const std::string* text = CResourceManager::Instance().FindStringResource(m_id);
    if (!text)
        return "Unknown resource " + std::to_string(m_id);
    std::string out;
    out.reserve(text->size());
    // Each "{n}" with n from 1 to the argument count becomes argument n. With arguments "a" and
    // "b", "{1} of {2}" gives "a of b". Anything else is copied as is, including "{}", "{0}",
    // "{3}" and "{x}".
    for (size_t i = 0; i < text->size();) {
        if ((*text)[i] == '{') {
            size_t close = text->find('}', i + 1);
            if (close != std::string::npos && close > i + 1) {
                size_t n = 0;
                bool digits = true;
                for (size_t k = i + 1; k < close; ++k) {
                    char c = (*text)[k];
                    // Once the digits read so far pass 100000, the number stops growing and the
                    // braces are kept as text, so "{1234567}" is copied unchanged.
                    if (c < '0' || c > '9' || n > 100000) {
                        digits = false;
                        break;
                    }
                    n = n * 10 + static_cast<size_t>(c - '0');
                }
                if (digits && n >= 1 && n <= m_args.size()) {
                    out += m_args[n - 1];
                    i = close + 1;
                    continue;
                }
            }
        }
        // A brace that opens no placeholder is copied alone, and the scan goes on from the next
        // character. So "{{1}" gives "{" followed by argument 1.
        out += (*text)[i++];
    }
    return out;
}

// --- event messages ----------------------------------------------------------

CEventMessageManager& CEventMessageManager::Instance()
{
    static CEventMessageManager* instance = new CEventMessageManager();
    return *instance;
}

void CEventMessageManager::Write(CScriptable* object, const EventMessageType& type, const std::string& text, int level)
{
    // A null object is recorded with handle 0.
    m_messages.push_back({object ? object->GetObjectHandle() : 0u, type.GetName(), text, level});
}

// --- tasks and time ----------------------------------------------------------

CTaskManager& CTaskManager::Instance()
{
    static CTaskManager* instance = new CTaskManager();
    return *instance;
}

void CTaskManager::CtmYield(uint32_t ms, void*, bool)
{
    ++m_yields;
    // A hooked yield runs the test's action first, as a task due at once would.
    if (m_yieldHook.countdown != 0 && --m_yieldHook.countdown == 0) {
        m_yieldHook.reached = true;
        const Task action = std::move(m_yieldHook.action);
        m_yieldHook.action = nullptr;
        if (action)
            action();
    }
    const uint64_t until = m_nowMs + ms;
    // Tasks due within the yield run at their own time, in time order; a
    // task may schedule more.
    while (!m_tasks.empty() && m_tasks.begin()->first <= until) {
        // The task leaves the map before it runs. A task it schedules that is due by the end of
        // the yield also runs in this same yield: at time 100, a yield of 50 that runs a task due
        // at 120 will also run a task that one schedules 10 ms later, at 130.
        auto node = m_tasks.extract(m_tasks.begin());
        m_nowMs = std::max(m_nowMs, node.key());
        node.mapped().second();
    }
    // The clock ends at the full yield time even when the last task ran earlier.
    m_nowMs = until;
}

uint64_t CTaskManager::Schedule(uint64_t delayMs, Task task)
{
    // Ids come from a counter that only grows.
    const uint64_t id = m_nextId++;
    // Built in the node: the task is moved once.
    m_tasks.emplace(std::piecewise_construct, std::forward_as_tuple(m_nowMs + delayMs),
                    std::forward_as_tuple(id, std::move(task)));
    return id;
}

void CTaskManager::Cancel(uint64_t id)
{
    // This finds the task by a linear search through every pending task, and an unknown id does
    // nothing.
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (it->second.first == id) {
            m_tasks.erase(it);
            return;
        }
    }
}

// The id counter is not reset, so ids from before a reset are not handed out again.
void CTaskManager::Reset()
{
    m_tasks.clear();
    m_nowMs = 0;
    m_yields = 0;
    m_yieldHook = {};
}

double CTimer::GetCurrentSystemTickTimeInSec()
{
    // The tick comes from the simulated clock, so 1500 ms reads as 1.5 seconds.
    return static_cast<double>(CTaskManager::Instance().NowMs()) / 1000.0;
}

CZelSystem& CZelSystem::Instance()
{
    static CZelSystem* instance = new CZelSystem();
    return *instance;
}

} // namespace zel::framework
