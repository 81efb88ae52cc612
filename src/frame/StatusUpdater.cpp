/*
 * Keeps the latest status text and an optional percentage, and publishes each change through
 * SetStatusImpl followed by a yield to the task manager. IsTimeForStatus throttles callers by
 * progress band and by elapsed time. A linked proxy forwards to this object, and the destructor
 * clears the proxy's link back so the proxy stops forwarding.
 */
#include "frame/StatusUpdater.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "frame/StatusUpdaterProxy.h"
#include "framework/TaskManager.h"

namespace zel::kelvane {

namespace {

constexpr double BAND_WIDTH = 10.0;
constexpr double STATUS_INTERVAL_SEC = 2.0;

/// The progress's 10-unit band, truncated toward zero and taken as an
/// unsigned 32-bit value (modulo 2^32, so no value is out of range).
uint32_t Band(double progress)
{
    const double band = std::trunc(progress / BAND_WIDTH);
    // Infinity, NaN and magnitudes near the int64 limit give band 0 instead of an undefined
    // conversion.
    if (!(std::fabs(band) < 9.0e18))
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(band));
}

} // namespace

CStatusUpdater::~CStatusUpdater()
{
    if (m_proxy && m_proxy->m_updater == this)
        m_proxy->m_updater = nullptr;
}

void CStatusUpdater::SetStatus(const std::string& text)
{
    m_statusText = text;
    m_progress = 0.0;
    // Text-only status resets progress, so later throttling checks compare against band 0.
    m_hasProgress = false;
    Publish();
}

void CStatusUpdater::SetStatus(const std::string& text, const double& percentage)
{
    m_statusText = text;
    m_progress = percentage;
    m_hasProgress = true;
    Publish();
}

void CStatusUpdater::Publish()
{
    SetStatusImpl();
    framework::CTaskManager::Instance().CtmYield(0, nullptr, false);
    m_lastStatusTime = framework::CTimer::GetCurrentSystemTickTimeInSec();
}

bool CStatusUpdater::IsTimeForStatus(const double& percentage) const
{
    // Example: last progress 37 is band 3, so 30. A percentage of 41 differs by 11 and publishes
    // at once, while 39 differs by 9 and waits two seconds after the last publish.
    if (std::fabs(percentage - Band(m_progress) * BAND_WIDTH) >= BAND_WIDTH)
        return true;
    const double now = framework::CTimer::GetCurrentSystemTickTimeInSec();
    return std::fabs(now - m_lastStatusTime) >= STATUS_INTERVAL_SEC;
}

std::string CStatusUpdater::StatusToString() const
{
    std::ostringstream text;
    text.setf(std::ios::fixed, std::ios::floatfield);
    // Fixed notation with no decimals rounds the percentage, so 37.6 shows as "(38 %)".
    text.precision(0);
    text << m_statusText;
    if (m_hasProgress)
        text << " (" << m_progress << " %)";
    return text.str();
}

} // namespace zel::kelvane
