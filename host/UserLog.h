#pragma once

#include <string>
#include <vector>

#include "framework/Logger.h"

namespace zel::host {

/// The host's log sink: records of the user's categories ("user." ...) are
/// kept for the report while collecting and written to standard error
/// otherwise; the developers' categories are dropped.
class CUserLog {
public:
    static CUserLog& Instance();

    void Install();
    void SetCollecting(bool collecting) { m_collecting = collecting; }
    const std::vector<framework::LogRecord>& GetRecords() const { return m_records; }

private:
    CUserLog() = default;
    static bool IsUserCategory(const std::string& category);
    void Take(const framework::LogRecord& record);

    bool m_collecting = false;
    std::vector<framework::LogRecord> m_records;
};

} // namespace zel::host
