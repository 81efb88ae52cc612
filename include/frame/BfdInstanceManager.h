#pragma once

#include <cstdint>
#include <vector>

#include "frame/Export.h"
#include "framework/FastDelegate.h"

namespace zel::core {
class CRouter;
}

namespace zel::kelvane {

/// Where the BFD plug-in offers other protocol plug-ins a BFD router
/// configuration on their router. One slot per kind of callback: the first
/// registration wins until the slot is cleared.
class KELVANE_EXPORT CBfdInstanceManager {
public:
    /// Called with the router and true to create a BFD router configuration,
    /// or false to ask whether one is present.
    using InstanceCreator = fastdelegate::FastDelegate2<core::CRouter*, bool, bool>;
    using CommandCreator = fastdelegate::FastDelegate1<uint32_t, bool>;

    static CBfdInstanceManager& Instance();
    virtual ~CBfdInstanceManager();

    void RegisterBfdInstanceCreator(const InstanceCreator& creator);
    void RegisterBfdCommandCreator(const CommandCreator& creator);
    void ClearBfdInstanceCreator();
    void ClearBfdCommandCreator();

    /// False when no creator is registered.
    bool CreateBfdRouterConfigInstance(core::CRouter* router);
    bool IsBfdRouterConfigPresent(core::CRouter* router);
    bool ClearCommandStatus(uint32_t value);

private:
    CBfdInstanceManager() = default;

    std::vector<InstanceCreator> m_bfdInstanceCreators;
    std::vector<CommandCreator> m_bfdCommandCreators;
};

} // namespace zel::kelvane
