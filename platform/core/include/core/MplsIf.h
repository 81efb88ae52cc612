#pragma once

#include <string>

#include "core/INetworkInterfaceInfo.h"
#include "core/MplsIfCloneDelegateRegistry.h"
#include "core/NetworkInterface.h"

namespace zel::core {

/// An MPLS interface of a router: its labels and the resolver that binds them.
class CMplsIf : public CEmulatedIf {
    ZEL_CORE_META_CLASS(CORE_MplsIf)
public:
    static constexpr framework::PropId PROP_LABEL = 0x01011001;
    /// The label-resolver name ("Ldp", "Bgp", "Rsvp", "Static"); binders register under it.
    static constexpr framework::PropId PROP_LABEL_RESOLVER = 0x01011002;
    static constexpr framework::PropId PROP_LABEL_STEP = 0x01011003;
    static constexpr framework::PropId PROP_LABEL_LIST = 0x01011004;
    static constexpr framework::PropId PROP_LABEL_RESOLVE_STATE = 0x01011005;
    static constexpr framework::PropId PROP_LABEL_REPEAT_COUNT = 0x01011006;
    static constexpr framework::PropId PROP_TTL = 0x01011007;

    uint32_t GetLabel() const { return GetU32(PROP_LABEL); }
    void SetLabel(uint32_t label) { Set(PROP_LABEL, label); }
    std::string GetLabelResolver() const { return GetString(PROP_LABEL_RESOLVER); }
    void SetLabelResolver(const std::string& name) { Set(PROP_LABEL_RESOLVER, name); }
    int32_t GetLabelStep() const { return GetS32(PROP_LABEL_STEP); }
    void SetLabelStep(int32_t step) { Set(PROP_LABEL_STEP, step); }
    framework::CollectionProperty<uint32_t>& GetLabelList() { return GetCollection<uint32_t>(PROP_LABEL_LIST); }
    const framework::CollectionProperty<uint32_t>& GetLabelList() const { return GetCollection<uint32_t>(PROP_LABEL_LIST); }
    uint8_t GetLabelResolveState() const { return GetU8(PROP_LABEL_RESOLVE_STATE); }
    void SetLabelResolveState(uint8_t state) { Set(PROP_LABEL_RESOLVE_STATE, state); }
    uint16_t GetLabelRepeatCount() const { return GetU16(PROP_LABEL_REPEAT_COUNT); }
    void SetLabelRepeatCount(uint16_t count) { Set(PROP_LABEL_REPEAT_COUNT, count); }
    uint8_t GetTTL() const { return GetU8(PROP_TTL); }
    void SetTTL(uint8_t ttl) { Set(PROP_TTL, ttl); }

    /// Keep what was last set; an interface class of the host may do more
    /// with either.
    virtual void SetMplsBindCount(uint32_t count);
    virtual uint32_t GetMplsBindCount() const { return m_bindCount; }
    virtual void SetInterfaceBound(bool bound);
    virtual bool GetInterfaceBound() const { return m_bound; }

    /// The information object a binder attached; not owned. Null detaches.
    INetworkInterfaceInfo* GetINetworkInterfaceInfo() const { return m_info; }
    void SetINetworkInterfaceInfo(INetworkInterfaceInfo* info) { m_info = info; }

    /// Runs the registered clone delegates for this interface as a new clone.
    void DoCloneCopyOtherRelations(const MplsIfCloneDelegateRegistry::CloneMap& cloneMap, const std::string& name)
    {
        MplsIfCloneDelegateRegistry::Instance().DoCloneCopyOtherRelations(*this, cloneMap, name);
    }

protected:
    ZEL_PLATFORM_CREATABLE;
    CMplsIf() = default;

private:
    uint32_t m_bindCount = 0;
    bool m_bound = false;
    INetworkInterfaceInfo* m_info = nullptr;
};

} // namespace zel::core
