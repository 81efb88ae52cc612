#pragma once

#include <string>

#include "frame/Export.h"

namespace zel::kelvane {

class CStatusUpdaterProxy;

/// Reports the progress of a long operation as a status text with an optional
/// percentage. Every SetStatus publishes; the caller throttles by asking
/// IsTimeForStatus first.
class KELVANE_EXPORT CStatusUpdater {
public:
    CStatusUpdater() = default;
    /// Clears the attached proxy's link to this updater.
    virtual ~CStatusUpdater();
    CStatusUpdater(const CStatusUpdater&) = delete;
    CStatusUpdater& operator=(const CStatusUpdater&) = delete;

    /// A status without a percentage: publishes it, yields to the task
    /// manager for 0 ms, then stamps the tick time.
    void SetStatus(const std::string& text);
    /// A status with a percentage, published the same way.
    void SetStatus(const std::string& text, const double& percentage);

    /// True when the percentage has left the 10-unit band of the last status
    /// (|p - band * 10| >= 10) or when 2 s of tick time have passed since it.
    bool IsTimeForStatus(const double& percentage) const;

    /// The text, followed by " (", the percentage as a whole number and " %)"
    /// when the status has one.
    std::string StatusToString() const;

protected:
    /// Publishes the current status.
    virtual void SetStatusImpl() = 0;

private:
    friend class CStatusUpdaterProxy;

    void Publish();

    std::string m_statusText;
    double m_progress = 0.0;
    bool m_hasProgress = false;
    double m_lastStatusTime = 0.0; ///< seconds of the framework's tick clock
    CStatusUpdaterProxy* m_proxy = nullptr;
};

} // namespace zel::kelvane
