#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IBinder.h"
#include "frame/Export.h"
#include "framework/Types.h"
#include "mpls/INetworkInterfaceInfoHelper.h"
#include "mpls/LspInfo.h"

namespace zel::core {
class CMplsIf;
class CNetworkEndpoint;
} // namespace zel::core

namespace zel::kelvane {

class CIBinderHelper;
class CStaticHelperStore;

/// The binder of MPLS interfaces with static labels: registered with the
/// interface manager under the resolver name "Static" for as long as it
/// lives. Binding traffic to such an interface gives it an information
/// helper of kind STATIC whose FEC text is "Static Label", and places the
/// interface in the stream's interface stack.
class KELVANE_EXPORT CMplsStaticLabelHandler {
public:
    static CMplsStaticLabelHandler& Instance();
    virtual ~CMplsStaticLabelHandler();
    CMplsStaticLabelHandler(const CMplsStaticLabelHandler&) = delete;
    CMplsStaticLabelHandler& operator=(const CMplsStaticLabelHandler&) = delete;

    /// "Static".
    virtual std::string GetResolverName() const;

    /// Binds the request's encapsulator, an MPLS interface. False, with
    /// nothing changed, when a field it needs is missing, the encapsulator
    /// is not an MPLS interface or is marked deleted, or the destination
    /// list is empty. Every
    /// other check (the interface's router, the router's primary interface,
    /// a forced bind's protocol) comes before any change too, so a call that
    /// throws leaves the interface and the request's stacks as they were.
    /// A forced bind asks the protocol's router configuration to ForceUnbind
    /// the interface only while that configuration is not marked deleted.
    /// False, with the request's stacks as they were, also when the code the
    /// bind calls (the change delegates of the interface's TTL, that
    /// ForceUnbind, the interface's SetMplsBindCount) deletes the interface,
    /// its router, or any object the stacks would hold: no stack is handed
    /// back holding an object that went. An interface that remains keeps the
    /// static helper it was given.
    bool Bind(core::CIBinder::BindInfo& request);
    /// Does nothing.
    void UnBind(uint32_t handle);
    /// Detaches and frees the helper this handler gave the interface; an
    /// interface it did not bind is left alone. Throws CZelLogicError for an
    /// endpoint that is not an MPLS interface.
    void ForceUnbind(core::CNetworkEndpoint* endpoint);

    /// "Static Label", whatever the label. Always true.
    bool GetPerStreamFecInfo(std::string& fecText, uint32_t labelIndex, ngc_1_bll::LspInfo_t& info,
                             core::CMplsIf* mplsIf);
    /// "Static Label", and an empty resolver text.
    void GetSummaryFecInfo(std::string& fecText, std::string& resolverText, ngc_1_bll::LspInfo_t& info,
                           core::CMplsIf* mplsIf);
    /// Sets the interface's bind count to 0; ignores null.
    void SetMplsBindCount(core::CMplsIf* mplsIf);

private:
    CMplsStaticLabelHandler();
    /// False when the interface is deleted by the code it calls.
    bool ManualBindStatic(core::CMplsIf* mplsIf, bool force);
    void RegisterFecDelegates(CINetworkInterfaceInfoHelper& helper) const;

    std::unique_ptr<CIBinderHelper> m_binderHelper;
    /// The helpers this handler created and owns.
    std::unique_ptr<CStaticHelperStore> m_helpers;
    CINetworkInterfaceInfoHelper::GetInfoDelegate m_perStreamFecInfoDelegate;
    CINetworkInterfaceInfoHelper::GetSummaryInfoDelegate m_summaryFecInfoDelegate;
};

} // namespace zel::kelvane
