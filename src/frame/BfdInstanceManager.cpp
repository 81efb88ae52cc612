/*
 * Process-wide registry with one slot for a BFD instance callback and one for a command callback.
 * The first registration fills a slot, and later ones are ignored until that slot is cleared. The
 * instance callback takes a router and a flag, true to create the router's BFD configuration and
 * false only to ask whether it is present. When a slot is empty, every query returns false.
 */
#include "frame/BfdInstanceManager.h"

namespace zel::kelvane {

CBfdInstanceManager& CBfdInstanceManager::Instance()
{
    static CBfdInstanceManager instance;
    return instance;
}

CBfdInstanceManager::~CBfdInstanceManager() = default;

void CBfdInstanceManager::RegisterBfdInstanceCreator(const InstanceCreator& creator)
{
    // A creator that arrives while another is held is dropped, not queued.
    if (m_bfdInstanceCreators.empty())
        m_bfdInstanceCreators.push_back(creator);
}

void CBfdInstanceManager::RegisterBfdCommandCreator(const CommandCreator& creator)
{
    if (m_bfdCommandCreators.empty())
        m_bfdCommandCreators.push_back(creator);
}

void CBfdInstanceManager::ClearBfdInstanceCreator()
{
    m_bfdInstanceCreators.clear();
}

void CBfdInstanceManager::ClearBfdCommandCreator()
{
    m_bfdCommandCreators.clear();
}

bool CBfdInstanceManager::CreateBfdRouterConfigInstance(core::CRouter* router)
{
    // The second argument, true, asks the creator to make the configuration.
    return !m_bfdInstanceCreators.empty() && m_bfdInstanceCreators.front()(router, true);
}

bool CBfdInstanceManager::IsBfdRouterConfigPresent(core::CRouter* router)
{
    return !m_bfdInstanceCreators.empty() && m_bfdInstanceCreators.front()(router, false);
}

bool CBfdInstanceManager::ClearCommandStatus(uint32_t value)
{
    return !m_bfdCommandCreators.empty() && m_bfdCommandCreators.front()(value);
}

} // namespace zel::kelvane
