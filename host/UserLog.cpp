/*
 * A single process-wide sink. Install gives the framework a callback to Take, with IsUserCategory
 * as its filter. Take keeps "user." records while collecting and otherwise writes them to standard
 * error.
 */
#include "UserLog.h"

#include <iostream>

namespace zel::host {

CUserLog& CUserLog::Instance()
{
    static CUserLog instance;
    return instance;
}

void CUserLog::Install()
{
    framework::BLLLoggerFactory::GetInstance()->SetSink([this](const framework::LogRecord& record) { Take(record); },
                                                       &IsUserCategory);
}

bool CUserLog::IsUserCategory(const std::string& category)
{
    // rfind from position 0 only tests the prefix: "user.mpls" matches, "xuser.mpls" does not.
    return category.rfind("user.", 0) == 0;
}

void CUserLog::Take(const framework::LogRecord& record)
{
    // Checked again here, so other categories are dropped even if they reach the callback.
    if (!IsUserCategory(record.category))
        return;
    if (m_collecting) {
        m_records.push_back(record);
        return;
    }
    std::cerr << record.category << " (" << record.level << "): " << record.text << '\n';
}

} // namespace zel::host
