#include "frame/StatusUpdaterProxy.h"

#include "frame/StatusUpdater.h"

namespace zel::kelvane {

CStatusUpdaterProxy::~CStatusUpdaterProxy()
{
    if (m_updater)
        m_updater->m_proxy = nullptr;
    m_updater = nullptr;
}

void CStatusUpdaterProxy::SetStatusUpdater(CStatusUpdater* updater)
{
    // Unlink both old partners, so that no updater keeps a link to a proxy
    // that no longer holds it and no proxy to an updater that moved on.
    if (m_updater && m_updater != updater && m_updater->m_proxy == this)
        m_updater->m_proxy = nullptr;
    if (updater && updater->m_proxy && updater->m_proxy != this)
        updater->m_proxy->m_updater = nullptr;
    m_updater = updater;
    if (updater)
        updater->m_proxy = this;
}

bool CStatusUpdaterProxy::IsTimeForStatus(const double& percentage) const
{
    return m_updater && m_updater->IsTimeForStatus(percentage);
}

void CStatusUpdaterProxy::SetStatus(const std::string& text)
{
    if (m_updater)
        m_updater->SetStatus(text);
}

void CStatusUpdaterProxy::SetStatus(const std::string& text, const double& percentage)
{
    if (m_updater)
        m_updater->SetStatus(text, percentage);
}

} // namespace zel::kelvane
