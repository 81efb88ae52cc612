#pragma once

#include <string>
#include <vector>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::core {
class CMplsIf;
} // namespace zel::core

namespace zel::kelvane {

/// Base of the commands that create an MPLS interface whose labels a routing
/// protocol of the router resolves: the router configuration named by
/// Protocol must be of one of the protocols the command accepts.
class KELVANE_EXPORT CMplsManualBindIfCreateCommand : public framework::CCreatorCommand {
    KELVANE_DECLARE_META_CLASS(MplsManualBindIfCreateCommand)

    static constexpr framework::PropId PROP_PROTOCOL = CLASS_ID + 2;
    static constexpr framework::PropId PROP_LABEL_REPEAT_COUNT = CLASS_ID + 3;

    /// The handle of the router configuration that resolves the labels.
    uint32_t GetProtocol() const { return GetU32(PROP_PROTOCOL); }
    void SetProtocol(uint32_t handle) { Set(PROP_PROTOCOL, handle); }
    uint16_t GetLabelRepeatCount() const { return GetU16(PROP_LABEL_REPEAT_COUNT); }
    void SetLabelRepeatCount(uint16_t count) { Set(PROP_LABEL_REPEAT_COUNT, count); }

protected:
    using ProtocolNames = std::vector<std::string>;

    CMplsManualBindIfCreateCommand() = default;
    ~CMplsManualBindIfCreateCommand() override = default;

    /// Creates the interface under the configuration's router, related from
    /// the configuration by "ResolvesInterface", unresolved, its resolver the
    /// configuration's protocol. Never null: a wrong handle or protocol sets
    /// the status and throws CCommandErrorException with nothing created; a
    /// configuration outside a router throws CZelLogicError.
    core::CMplsIf* CreateMplsIf(const ProtocolNames& acceptedNames);
    /// Reports to the context and returns false unless Protocol names a router
    /// configuration of an accepted protocol. Sets no status; throws nothing.
    bool ValidateRouterConfigHandle(framework::CBaseValidationContext& context, const ProtocolNames& acceptedNames,
                                    const std::string& commandName);

    /// The run of a concrete command: the interface, then one bind info of
    /// TBindInfo under it, filled by `copy`; the return list then holds only
    /// the interface's handle. A bind info that cannot be created marks the
    /// interface deleted and fails the command with `bindInfoFailure`. The
    /// sets of `copy` run change delegates, which may delete the interface
    /// and its bind info: `copy` looks the bind info up again before each
    /// set, and the command fails once the interface is gone, or marks it
    /// deleted and fails once its bind info is.
    template <class TBindInfo, class TCopy>
    void CreateBoundMplsIf(const ProtocolNames& acceptedNames, const char* bindInfoFailure, const char* success,
                           TCopy copy)
    {
        core::CMplsIf* mplsIf = CreateMplsIf(acceptedNames);
        if (!mplsIf)
            Fail("Fail to create Mpls interface.");
        auto* bindInfo = static_cast<TBindInfo*>(CreateBindInfo(mplsIf, TBindInfo::CLASS_ID, bindInfoFailure));
        const framework::ObjectHandle created = bindInfo->GetParent()->GetObjectHandle(); // the interface
        copy(*bindInfo);
        ReturnMplsIf(created, success);
    }

private:
    /// An object of `classId` under the interface.
    framework::CScriptable* CreateBindInfo(core::CMplsIf* mplsIf, framework::ClassId classId, const char* failure);
    void ReturnMplsIf(const core::CMplsIf& mplsIf, const char* success);
    /// Fails the command when the interface is gone or marked deleted, or
    /// has lost its bind info (it is then marked deleted).
    void ReturnMplsIf(framework::ObjectHandle mplsIf, const char* success);
    [[noreturn]] void Fail(const std::string& status);
};

} // namespace zel::kelvane
