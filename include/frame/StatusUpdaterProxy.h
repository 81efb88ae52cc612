#pragma once

#include <string>

#include "frame/Export.h"

namespace zel::kelvane {

class CStatusUpdater;

/// Forwards status calls to the updater attached to it, if any. An object
/// holds a proxy; a command attaches its updater for the time of one run.
/// The proxy and the updater unlink each other when either goes first.
class KELVANE_EXPORT CStatusUpdaterProxy {
public:
    CStatusUpdaterProxy() = default;
    virtual ~CStatusUpdaterProxy();
    CStatusUpdaterProxy(const CStatusUpdaterProxy&) = delete;
    CStatusUpdaterProxy& operator=(const CStatusUpdaterProxy&) = delete;

    /// Attaches the updater (null detaches). The previous updater is unlinked
    /// from this proxy, and the new one from the proxy it had before.
    void SetStatusUpdater(CStatusUpdater* updater);

    /// The attached updater's answer; false without one.
    bool IsTimeForStatus(const double& percentage) const;
    /// Nothing happens without an attached updater.
    void SetStatus(const std::string& text);
    void SetStatus(const std::string& text, const double& percentage);

private:
    friend class CStatusUpdater;

    CStatusUpdater* m_updater = nullptr;
};

} // namespace zel::kelvane
