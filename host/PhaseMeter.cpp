#include "PhaseMeter.h"

#include <fstream>
#include <sstream>

#include "OutOfMemoryForTest.h"
#include "framework/TaskManager.h"

namespace zel::host {

void CPhaseMeter::Begin(const std::string& name)
{
    m_peakResets = ResetPeak() && m_peakResets;
    PhaseRecord record;
    record.name = name;
    long peak = 0;
    ReadMemory(record.startRssKb, peak);
    m_phases.push_back(record);
    m_clockStartMs = framework::CTaskManager::Instance().NowMs();
    m_wallStart = std::chrono::steady_clock::now();
    m_open = true;
    RunOutOfMemoryForTest(name);
}

PhaseRecord& CPhaseMeter::End(const std::string& outcome, bool ok)
{
    PhaseRecord& record = m_phases.back();
    record.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_wallStart).count();
    record.clockS = static_cast<double>(framework::CTaskManager::Instance().NowMs() - m_clockStartMs) / 1000.0;
    long rss = 0;
    ReadMemory(rss, record.peakRssKb);
    record.outcome = outcome;
    record.ok = ok;
    m_open = false;
    return record;
}

bool CPhaseMeter::ResetPeak()
{
    // "5" resets the high-water mark of the resident set (Linux 4.0 and later).
    std::ofstream clearRefs("/proc/self/clear_refs");
    if (!clearRefs)
        return false;
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

void CPhaseMeter::ReadMemory(long& rssKb, long& peakKb)
{
    rssKb = 0;
    peakKb = 0;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        fields >> key >> value;
        if (key == "VmRSS:")
            rssKb = value;
        else if (key == "VmHWM:")
            peakKb = value;
    }
}

} // namespace zel::host
