#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/INetworkInterfaceInfo.h"
#include "frame/Export.h"
#include "framework/FastDelegate.h"
#include "framework/Types.h"
#include "mpls/LspInfo.h"

namespace zel::core {
class CMplsIf;
class CPort;
} // namespace zel::core

namespace zel::kelvane {

class CRouterConfig;

/// What traffic generation reads of one MPLS interface: per generated
/// instance its label and FEC text, and for the interface its resolve and
/// bind status with the FEC summary. The FEC texts come from the delegates
/// of the binder that created the helper; the labels are the interface's own
/// (static labels) or those that the ngc_1 daemon of its port reports.
///
/// Two records describe the FEC: the bind-info record that the creator
/// fills (GetBindInfo) and the configured record that the helper rebuilds
/// from the interface's MPLS bind info. While they agree, or the configured
/// one cannot be built, the bind-info record is used and the daemon's labels
/// apply; otherwise the configured record is used and no label is shown.
///
/// What the binder that creates a helper for a protocol-resolved interface
/// owes it (docs/PLUGIN-AUTHORS.md, "What Bind must do"):
/// - the bind-info record's kind is the bind info's, and its vector of that
///   kind holds exactly one element, equal field by field to the one the
///   helper builds from the bind info; a record of another element shows no
///   label, and one of no or several elements is kept whatever the
///   configuration says;
/// - the interface's bind count (CMplsIf::SetMplsBindCount) is the number of
///   FECs: the instances cycle over that many labels, and a count of 0 leaves
///   Next where it is;
/// - both FEC-text delegates are registered, and the helper is attached with
///   CMplsIf::SetINetworkInterfaceInfo and kept by its creator;
/// - the interface is in the MPLS interface map (CMplsInterfaceMapHandler):
///   only then does Reset ask the daemon for its labels. Static interfaces
///   never are; their labels are the interface's own.
class KELVANE_EXPORT CINetworkInterfaceInfoHelper : public core::INetworkInterfaceInfo {
public:
    /// Writes the FEC text of one label (by label index); false when it has none.
    using GetInfoDelegate =
        fastdelegate::FastDelegate4<std::string&, std::uint32_t, ngc_1_bll::LspInfo_t&, core::CMplsIf*, bool>;
    /// Writes the FEC summary text and the name of the resolver.
    using GetSummaryInfoDelegate =
        fastdelegate::FastDelegate4<std::string&, std::string&, ngc_1_bll::LspInfo_t&, core::CMplsIf*>;

    /// The interface must not be null; the router configuration may be.
    CINetworkInterfaceInfoHelper(core::CMplsIf* mplsIf, CRouterConfig* routerConfig);
    CINetworkInterfaceInfoHelper(const CINetworkInterfaceInfoHelper& other) = default;
    CINetworkInterfaceInfoHelper& operator=(const CINetworkInterfaceInfoHelper& other) = default;
    /// Detaches the helper from its interface when it is still attached there.
    ~CINetworkInterfaceInfoHelper() override;

    /// The record for the creator to fill; never null.
    ngc_1_bll::LspInfo_t* GetBindInfo() { return &m_bindInfo; }
    /// The router configuration the creator gave, found by its handle: null
    /// when none was given, and once it is gone. One marked deleted and not
    /// yet freed is still answered, also inside its own OnMarkDelete.
    CRouterConfig* GetRouterConfig() const;
    /// The handle of the router configuration the creator gave, live or not; 0 when none was given.
    framework::ObjectHandle GetRouterConfigHandle() const { return m_routerConfigHandle; }

    /// Copy the delegate, replacing an earlier one; null registers none. Always true.
    bool RegisterGetInfoDelegate(const GetInfoDelegate* delegate);
    bool RegisterGetSummaryInfoDelegate(const GetSummaryInfoDelegate* delegate);
    bool UnregisterGetInfoDelegate();
    bool UnregisterGetSummaryInfoDelegate();

    /// Starts a pass at instance 0, rebuilds the configured record and asks
    /// the daemon for the labels. A failed request or an unusable reply
    /// leaves no label for the pass. Throws CZelLogicError when the
    /// interface's router configuration has no router or the router no port.
    void Reset() override;
    /// Each label is repeated LabelRepeatCount + 1 times; the instances wrap
    /// after the last repeat of the last label.
    void Next() override;
    /// "MPLS Label", "MPLS FEC".
    void GetInfoCategory(std::vector<std::string>& categories) override;
    /// The label and FEC text of the current instance ("NA" where there is
    /// none); true when both are real values.
    bool GetInfo(std::vector<std::string>& info) override;
    void GetSummaryInfoCategory(std::vector<std::string>& categories, const core::CNetworkEndpoint* source,
                                const core::CNetworkEndpoint* destination) override;
    /// The status text and the FEC summary; only the destination is read.
    void GetSummaryInfo(std::vector<std::string>& info, const core::CNetworkEndpoint* source,
                        const core::CNetworkEndpoint* destination) override;

private:
    /// The configured record, made when first written: most helpers of a
    /// large run never describe their interface. Copies are deep.
    class CConfiguredRecord {
    public:
        CConfiguredRecord() = default;
        CConfiguredRecord(const CConfiguredRecord& other) : m_record(Copy(other)) {}
        CConfiguredRecord& operator=(const CConfiguredRecord& other)
        {
            if (this != &other)
                m_record = Copy(other);
            return *this;
        }
        ngc_1_bll::LspInfo_t& Get()
        {
            if (!m_record)
                m_record = std::make_unique<ngc_1_bll::LspInfo_t>();
            return *m_record;
        }

    private:
        static std::unique_ptr<ngc_1_bll::LspInfo_t> Copy(const CConfiguredRecord& other)
        {
            return other.m_record ? std::make_unique<ngc_1_bll::LspInfo_t>(*other.m_record) : nullptr;
        }

        std::unique_ptr<ngc_1_bll::LspInfo_t> m_record;
    };

    void SetCurrentConfiguredMplsInfo();
    /// The bind-info record stays in use; the bind count is the interface's.
    void KeepBindInfo();
    template <class Element>
    void AdoptIfChanged(std::vector<Element> ngc_1_bll::LspInfo_t::*elements, ngc_1_bll::LspType_t kind,
                        const Element& built, std::uint32_t bindCount);
    ngc_1_bll::LspInfo_t& ChosenInfo() { return m_useBindInfo ? m_bindInfo : m_configuredInfo.Get(); }
    /// The router configuration the interface map names as the interface's session, or null.
    CRouterConfig* FindSessionConfig() const;
    void FetchLabels(const core::CPort& port);
    std::string LabelText(std::uint32_t labelIndex);

    std::uint32_t m_currentIndex = 0;
    std::uint32_t m_bindCount = 0;
    /// Held as a pointer: the host reaches a helper only through the interface
    /// it is attached to, so every call but the destructor's (which goes by
    /// m_mplsIfHandle) comes while the interface lives.
    core::CMplsIf* m_mplsIf;
    std::vector<std::uint32_t> m_labels;
    framework::ObjectHandle m_routerConfigHandle;
    bool m_useBindInfo = true;
    bool m_appliesToIl = true;
    CConfiguredRecord m_configuredInfo;
    ngc_1_bll::LspInfo_t m_bindInfo;
    GetInfoDelegate m_getInfoDelegate;
    GetSummaryInfoDelegate m_getSummaryInfoDelegate;
    /// The interface's handle, by which the destructor finds it again.
    framework::ObjectHandle m_mplsIfHandle;
};

} // namespace zel::kelvane
