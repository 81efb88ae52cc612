#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::host {

/// The size of the text of /proc/self/status that ReadStatus reads: the file
/// is about 1.5 KiB.
inline constexpr size_t STATUS_SIZE = 4096;
/// The text of /proc/self/status in `text`, ended by '\0' (empty when it
/// cannot be read). Allocates nothing.
void ReadStatus(char (&text)[STATUS_SIZE]);
/// The number after the key ("\nVmRSS:") in that text, in KiB; 0 when the
/// text has none.
long StatusFieldKb(const char* text, const char* key);

/// One step of the road as measured: wall time, time on the task manager's
/// clock, and the resident memory at its start and its peak during it.
struct PhaseRecord {
    std::string name;
    std::string outcome;
    bool ok = false;
    double wallMs = 0;
    double clockS = 0;
    long startRssKb = 0;
    long peakRssKb = 0;
};

/// Measures the road's steps one after the other. The peak is the process's
/// high-water mark, reset at the start of each step where the system allows
/// it (otherwise it is the peak since the process started). Reading the
/// memory allocates nothing: the meter also ends a step that ran out of it.
class CPhaseMeter {
public:
    /// The name is one of the road's literals, kept as it is. Throws
    /// std::bad_alloc, the step recorded and left open, when the host tests
    /// have this step run out of memory.
    void Begin(const char* name);
    /// Ends the step begun last.
    PhaseRecord& End(const std::string& outcome, bool ok);
    /// A step is begun, its record made, and not ended.
    bool IsOpen() const { return m_open; }
    /// The name of the step begun and not ended, also when its record could
    /// not be made; null between steps.
    const char* GetOpenStep() const { return m_step; }

    const std::vector<PhaseRecord>& GetPhases() const { return m_phases; }
    bool PeakIsPerPhase() const { return m_peakResets; }

private:
    static bool ResetPeak();
    /// VmRSS and VmHWM of /proc/self/status, in KiB; 0 when unreadable.
    static void ReadMemory(long& rssKb, long& peakKb);

    std::vector<PhaseRecord> m_phases;
    std::chrono::steady_clock::time_point m_wallStart;
    uint64_t m_clockStartMs = 0;
    const char* m_step = nullptr;
    bool m_peakResets = true;
    bool m_open = false;
};

} // namespace zel::host
