/*
 * Reads memory figures from /proc/self/status without allocating and measures the road's steps one
 * at a time. Begin names the step, tries to reset the peak, records the starting resident size,
 * starts both clocks and only then reaches the test hook. End fills in the last record. The two
 * must alternate, and End writes whatever record is last, so it belongs only after a Begin whose
 * record was pushed (IsOpen true).
 */
#include "PhaseMeter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "OutOfMemoryForTest.h"
#include "framework/TaskManager.h"

namespace zel::host {

void ReadStatus(char (&text)[STATUS_SIZE])
{
    size_t size = 0;
    if (const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC); fd >= 0) {
        // One byte is always kept free for the terminator, so size stays at most STATUS_SIZE - 1.
        // A longer file is cut off, and any field past the cut reads as 0.
        while (size + 1 < STATUS_SIZE) {
            const ssize_t n = ::read(fd, text + size, STATUS_SIZE - 1 - size);
            // An interrupted read is retried. End of file (0) or any other error stops the loop
            // with what was read so far.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            size += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    text[size] = '\0';
}

long StatusFieldKb(const char* text, const char* key)
{
    // The key starts with a newline, so it matches only at the start of a line and never inside
    // another field's name.
    const char* at = std::strstr(text, key);
    // strtol skips the blanks after the colon and stops at the unit: "\nVmRSS:\t  1234 kB" gives
    // 1234.
    return at ? std::strtol(at + std::strlen(key), nullptr, 10) : 0;
}

void CPhaseMeter::Begin(const char* name)
{
    // Named before anything is allocated: a step that runs out of memory in
    // its own record is still the one that failed.
    m_step = name;
    // ResetPeak runs first on every step. Once a reset fails, the flag stays false, so
    // PeakIsPerPhase is true only if every step's reset worked.
    m_peakResets = ResetPeak() && m_peakResets;
    PhaseRecord record;
    record.name = name;
    long peak = 0;
    ReadMemory(record.startRssKb, peak);
    m_phases.push_back(std::move(record));
    // Both clocks start after the record and the memory read, so neither is counted in the step's
    // time.
    m_clockStartMs = framework::CTaskManager::Instance().NowMs();
    m_wallStart = std::chrono::steady_clock::now();
    m_open = true;
    // Last, so a configured failure throws with the record pushed and m_open already true.
    StartStepForTest(name);
}

PhaseRecord& CPhaseMeter::End(const std::string& outcome, bool ok)
{
    PhaseRecord& record = m_phases.back();
    record.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_wallStart).count();
    // Task-manager milliseconds to seconds: a 2500 ms difference gives 2.5.
    record.clockS = static_cast<double>(framework::CTaskManager::Instance().NowMs() - m_clockStartMs) / 1000.0;
    long rss = 0;
    ReadMemory(rss, record.peakRssKb);
    record.outcome = outcome;
    record.ok = ok;
    m_open = false;
    m_step = nullptr;
    return record;
}

bool CPhaseMeter::ResetPeak()
{
    // "5" resets the high-water mark of the resident set (Linux 4.0 and later).
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "5", 1) == 1;
    // close is attempted even when the write failed, and success needs both.
    return ::close(fd) == 0 && written;
}

void CPhaseMeter::ReadMemory(long& rssKb, long& peakKb)
{
    char text[STATUS_SIZE];
    ReadStatus(text);
    rssKb = StatusFieldKb(text, "\nVmRSS:");
    peakKb = StatusFieldKb(text, "\nVmHWM:");
}

} // namespace zel::host
