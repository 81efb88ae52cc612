#pragma once

// What the sweeps share: a small project built afresh for every run, its
// objects named by role (the victim a run deletes), and the table rows of
// victims and where they go.
//
// The project: three online ports on the scripted transport (simulation
// off), the first two in one port group and the third in another (or all
// three in one), a router affiliated with each, a router configuration under
// each router that establishes and advertises its own stack, and an MPLS
// interface under each router entered into the MPLS interface map with that
// configuration. Three of each, so that the object a run deletes can lie
// between two that the operation must still serve. Every daemon finishes
// reconfiguring and answers Success. Building it resets the stand-ins
// (ProjectFixture) and the control handlers; ending it erases its map
// entries and frees what a run left marked deleted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "../control/ControlTestSupport.h"
#include "FreeSweepForTest.h"
#include "ProjectFixture.h"
#include "TestRouterConfig.h"
#include "control/ProtocolConfigHandler.h"
#include "core/CoreTypes.h"
#include "core/MplsIf.h"
#include "core/Port.h"
#include "core/Router.h"
#include "core/RpcManagerForTest.h"
#include "frame/LiveObject.h"
#include "framework/CallOutForTest.h"
#include "framework/Exceptions.h"
#include "framework/LoggerForTest.h"
#include "framework/PlatformMeta.h"
#include "framework/Scriptable.h"
#include "ilmsg/DaemonInterfaces.h"
#include "ilmsg/Protocols.h"
#include "molbus/Exception.h"
#include "mpls/LabelBindingGlobalConfig.h"
#include "mpls/MplsInterfaceMapHandler.h"
#include "plugin/init.h"

namespace zel::kelvane::test {

using zel::test::CFreePointForTest;
using zel::test::EnumFreePoint;
using zel::test::EnumVictimState;
using zel::test::FreeAt;
using zel::test::FreeEachPointInTurnForTest;

/// A router configuration as a per-protocol plug-in writes it: establish and
/// advertise control its own stack on its router's port, ForceUnbind
/// releases nothing but is counted, and the endpoints have no advertising
/// routers. Each of these is a call out of the plug-in: the hook's count
/// goes on as the last thing each does.
class CSweepRouterConfig : public zel::test::CTestRouterConfig {
public:
    static constexpr framework::ClassId CLASS_ID = 0x0FF10000;
    static const framework::CMetaClass& GetMetaClassStatic()
    {
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "SweepRouterConfig", &zel::test::CTestRouterConfig::GetMetaClassStatic(),
            &framework::CreatePlatformObject<CSweepRouterConfig>, &framework::DestroyPlatformObject, {});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

    bool EstablishProtocol() override { return CalledOut(ControlOwnStack(true)); }
    bool AdvertiseProtocol() override { return CalledOut(ControlOwnStack(false)); }
    void ForceUnbind(core::CNetworkEndpoint*) override
    {
        ForcedUnbinds().push_back(GetObjectHandle());
        framework::CCallOutForTest::CallOut();
    }
    bool GetAdvertiseRouterFromEndpoint(core::CNetworkEndpoint*, std::vector<common::CIpAddress>&) override
    {
        return CalledOut(false);
    }

    /// A plug-in's own clean-up as the configuration is deleted (it frees
    /// what it made for it, say), run with its handle.
    void OnMarkDelete() override
    {
        if (OnMarkDeleted())
            OnMarkDeleted()(GetObjectHandle());
        zel::test::CTestRouterConfig::OnMarkDelete();
    }
    static std::function<void(framework::ObjectHandle)>& OnMarkDeleted()
    {
        static std::function<void(framework::ObjectHandle)> action;
        return action;
    }

    /// The configurations whose establish or advertise ran, in order, by handle.
    static std::vector<framework::ObjectHandle>& Controlled()
    {
        static std::vector<framework::ObjectHandle> handles;
        return handles;
    }
    static std::vector<framework::ObjectHandle>& ForcedUnbinds()
    {
        static std::vector<framework::ObjectHandle> handles;
        return handles;
    }

protected:
    ZEL_PLATFORM_CREATABLE;
    CSweepRouterConfig() = default;

private:
    static bool CalledOut(bool result)
    {
        framework::CCallOutForTest::CallOut();
        return result;
    }
    /// Nothing of this object is read after the send: it may free it.
    bool ControlOwnStack(bool establish)
    {
        const framework::CScriptable* router = GetParent();
        const auto* port = router ? dynamic_cast<const core::CPort*>(router->GetObject(
                                        core::CORE_Port, framework::RelationType(core::REL_AFFILIATED_PORT)))
                                  : nullptr;
        if (!port)
            return false;
        Controlled().push_back(GetObjectHandle());
        CProtocolConfigHandler& handler = CProtocolConfigHandler::Instance();
        const unsigned bits = ProtocolOf(ProtocolKind::Bgp).bits;
        const auto status = establish ? handler.EstablishStack(*port, NGC_STACK, bits, GetObjectHandle())
                                      : handler.AdvertiseStack(*port, NGC_STACK, bits, GetObjectHandle());
        return status == routingtypes_1_bll::StatusCode_t::Success;
    }
};

/// The objects a run may delete, by their role in the project: the three
/// of each kind are A, B and C, in the order the project made them.
enum class EnumVictim {
    PORT_A, PORT_B, PORT_C,
    ROUTER_A, ROUTER_B, ROUTER_C,
    CONFIG_A, CONFIG_B, CONFIG_C,
    MPLS_IF_A, MPLS_IF_B, MPLS_IF_C,
    LABEL_CONFIG
};

/// How many of each kind the project has.
constexpr int EACH = 3;

inline int VictimIndex(EnumVictim victim)
{
    return static_cast<int>(victim) % EACH;
}

inline std::string VictimName(EnumVictim victim)
{
    if (victim == EnumVictim::LABEL_CONFIG)
        return "LabelBindingConfig";
    static const char* const kinds[] = {"Port", "Router", "Config", "MplsIf"};
    return kinds[static_cast<int>(victim) / EACH] + std::string(1, static_cast<char>('A' + VictimIndex(victim)));
}

/// The first victim of the victim's kind: PORT_A for each port.
inline EnumVictim KindOf(EnumVictim victim)
{
    return victim == EnumVictim::LABEL_CONFIG ? victim : static_cast<EnumVictim>(static_cast<int>(victim) / EACH * EACH);
}

/// The victim of a kind at an index: Victim(EnumVictim::PORT_A, 2) is PORT_C.
inline EnumVictim Victim(EnumVictim firstOfKind, int index)
{
    return static_cast<EnumVictim>(static_cast<int>(firstOfKind) + index);
}

/// Every object of the project a run may delete, the label-binding
/// configuration aside: each port (the one sent to, and those before and
/// after it), each router, router configuration and MPLS interface.
inline const std::vector<EnumVictim> PROJECT_OBJECTS = {
    EnumVictim::PORT_A,   EnumVictim::PORT_B,   EnumVictim::PORT_C,    EnumVictim::ROUTER_A,
    EnumVictim::ROUTER_B, EnumVictim::ROUTER_C, EnumVictim::CONFIG_A,  EnumVictim::CONFIG_B,
    EnumVictim::CONFIG_C, EnumVictim::MPLS_IF_A, EnumVictim::MPLS_IF_B, EnumVictim::MPLS_IF_C};

/// One row of a sweep: what is deleted, where, and how.
using SweepRow = std::tuple<EnumVictim, FreeAt>;

/// Each point, with the victim freed and with it marked deleted.
inline std::vector<FreeAt> Columns(const std::vector<EnumFreePoint>& points)
{
    std::vector<FreeAt> columns;
    for (EnumFreePoint point : points)
        for (EnumVictimState state : {EnumVictimState::FREED, EnumVictimState::MARKED_DELETED})
            columns.push_back({point, state});
    return columns;
}

/// Every combination of the victims and the columns of the points.
inline auto SweepRows(std::vector<EnumVictim> victims, const std::vector<EnumFreePoint>& points)
{
    return ::testing::Combine(::testing::ValuesIn(victims), ::testing::ValuesIn(Columns(points)));
}

inline const std::vector<EnumFreePoint> SENDS = {EnumFreePoint::SEND_ANSWERED, EnumFreePoint::SEND_FAILED};
inline const std::vector<EnumFreePoint> SENDS_AND_YIELDS = {EnumFreePoint::SEND_ANSWERED, EnumFreePoint::SEND_FAILED,
                                                            EnumFreePoint::YIELD};
inline const std::vector<EnumFreePoint> SENDS_AND_CALL_OUTS = {
    EnumFreePoint::SEND_ANSWERED, EnumFreePoint::SEND_FAILED, EnumFreePoint::CALL_OUT};
inline const std::vector<EnumFreePoint> EVERY_POINT = {EnumFreePoint::SEND_ANSWERED, EnumFreePoint::SEND_FAILED,
                                                       EnumFreePoint::YIELD, EnumFreePoint::CALL_OUT};

/// How the project's three ports are grouped: the first two in one group
/// and the third in another, or all three in one.
enum class EnumGroups { TWO_GROUPS, ONE_GROUP };

inline const char* GroupsName(EnumGroups layout)
{
    return layout == EnumGroups::ONE_GROUP ? "OneGroup" : "TwoGroups";
}

/// The name of each part of a table's row: a victim's, a layout's, a case's
/// own, the column's (after "At").
inline std::string PartName(EnumVictim victim)
{
    return VictimName(victim);
}
inline std::string PartName(EnumGroups layout)
{
    return GroupsName(layout);
}
inline std::string PartName(const FreeAt& at)
{
    return "At" + zel::test::FreeAtName(at);
}
template <class Case>
std::string PartName(const Case& row)
{
    return row.name;
}

/// The name of a row of a table: its parts' names, in order.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return std::apply([](const auto&... parts) { return (std::string() + ... + PartName(parts)); }, info.param);
}

inline std::string SweepRowName(const ::testing::TestParamInfo<SweepRow>& info)
{
    return RowName(info);
}

/// The project of one run.
class CSweepProject {
public:
    explicit CSweepProject(EnumGroups layout = EnumGroups::TWO_GROUPS) : m_layout(layout), m_fx(Options())
    {
        static const bool registered = (PluginRegister(), true);
        (void)registered;
        CProtocolConfigHandlerForTest::Reset();
        CProtocolAsyncResultsHandlerForTest::Reset();
        zel::test::ScriptHealthyDaemons();
        CSweepRouterConfig::Controlled().clear();
        CSweepRouterConfig::ForcedUnbinds().clear();
        CSweepRouterConfig::OnMarkDeleted() = nullptr;
        core::CPhysicalPortGroup* first = &m_fx.Group();
        core::CPhysicalPortGroup* groups[EACH] = {
            first, first, layout == EnumGroups::ONE_GROUP ? first : m_fx.AddPortGroup("Port Group 2")};
        for (int i = 0; i < EACH; ++i) {
            const std::string n = std::to_string(i + 1);
            core::CPort* port = m_fx.AddPort("Port " + n, "//10.0.0.1/1/" + n, true, groups[i]);
            core::CRouter* router = m_fx.AddRouter(port, "Router " + n);
            auto* config = m_fx.AddProtocolConfig<CSweepRouterConfig>(router, "Config " + n);
            config->SetFecTextForTest("FEC ");
            m_ports.push_back(port->GetObjectHandle());
            m_routers.push_back(router->GetObjectHandle());
            m_configs.push_back(config->GetObjectHandle());
            m_mplsIfs.push_back(AddMplsIf(*config)->GetObjectHandle());
        }
    }
    ~CSweepProject()
    {
        for (framework::ObjectHandle handle : m_entered)
            CMplsInterfaceMapHandler::Instance().EraseInstanceMapEntry(handle);
        CProtocolConfigHandlerForTest::Reset();
        CProtocolAsyncResultsHandlerForTest::Reset();
    }
    CSweepProject(const CSweepProject&) = delete;
    CSweepProject& operator=(const CSweepProject&) = delete;

    /// A further MPLS interface under the configuration's router, entered into the map.
    core::CMplsIf* AddMplsIf(CSweepRouterConfig& config)
    {
        auto* mplsIf = framework::CScriptableCreator().CreateT<core::CMplsIf>(config.GetParent());
        mplsIf->SetName("Mpls " + std::to_string(m_entered.size() + 1));
        EXPECT_TRUE(CMplsInterfaceMapHandler::Instance().InsertInstanceMapEntry(mplsIf->GetObjectHandle(), &config));
        m_entered.push_back(mplsIf->GetObjectHandle());
        return mplsIf;
    }

    framework::ObjectHandle Handle(EnumVictim victim) const
    {
        if (victim == EnumVictim::LABEL_CONFIG)
            return m_fx.Project().GetObject(CLabelBindingGlobalConfig::CLASS_ID)->GetObjectHandle();
        const std::vector<framework::ObjectHandle>* kinds[] = {&m_ports, &m_routers, &m_configs, &m_mplsIfs};
        return (*kinds[static_cast<int>(victim) / EACH])[static_cast<size_t>(VictimIndex(victim))];
    }
    const std::vector<framework::ObjectHandle>& Ports() const { return m_ports; }
    const std::vector<framework::ObjectHandle>& Routers() const { return m_routers; }
    const std::vector<framework::ObjectHandle>& Configs() const { return m_configs; }
    const std::vector<framework::ObjectHandle>& MplsIfs() const { return m_mplsIfs; }
    /// Every MPLS interface entered into the map, in the order entered.
    const std::vector<framework::ObjectHandle>& Entered() const { return m_entered; }
    /// The group of the port at an index, as 0 or 1: ports of one group share it.
    int GroupOf(int port) const { return m_layout == EnumGroups::ONE_GROUP || port < 2 ? 0 : 1; }

    /// The object of a role while it exists and is not marked deleted.
    template <class T>
    T* Live(EnumVictim role) const
    {
        return FindLiveObject<T>(Handle(role));
    }

    zel::test::ProjectFixture& Fixture() { return m_fx; }
    framework::CProject& Project() { return m_fx.Project(); }

    /// The names of the requests sent to a port, by handle (which outlives the port).
    static std::vector<std::string> SentTo(framework::ObjectHandle port) { return zel::test::SentTo(port); }

private:
    static zel::test::ProjectFixture::Options Options()
    {
        zel::test::ProjectFixture::Options options;
        options.simulation = false;
        options.ports = 0;
        return options;
    }

    EnumGroups m_layout;
    zel::test::ProjectFixture m_fx;
    std::vector<framework::ObjectHandle> m_ports;
    std::vector<framework::ObjectHandle> m_routers;
    std::vector<framework::ObjectHandle> m_configs;
    std::vector<framework::ObjectHandle> m_mplsIfs;
    std::vector<framework::ObjectHandle> m_entered;
    /// Every line is built, so that what a line reads is read.
    framework::LogCaptureForTest m_log;
};

/// The name a port of the project was made with, by handle.
inline std::string PortName(const CSweepProject& project, framework::ObjectHandle port)
{
    const auto& ports = project.Ports();
    return "Port " + std::to_string(std::find(ports.begin(), ports.end(), port) - ports.begin() + 1);
}

/// How an operation ended.
enum class EnumEnd { RESULT, COMMAND_ERROR, MESSAGE_ERROR, PORTLESS_ROUTER };

/// Runs an operation. The control handlers read a reply's members as the
/// daemon left them, and the message library's error for a member missing
/// from a failed send's empty reply passes on: that too is an ending of the
/// operation's own. So is the MPLS layer's error for an interface whose
/// router has no port (GetMplsInterfacePort).
inline EnumEnd RunToItsEnd(const std::function<void()>& operation)
{
    try {
        operation();
        return EnumEnd::RESULT;
    } catch (const framework::CCommandErrorException&) {
        return EnumEnd::COMMAND_ERROR;
    } catch (const molbus::Tm_exception&) {
        return EnumEnd::MESSAGE_ERROR;
    } catch (const framework::CZelLogicError& e) {
        if (std::string(e.what()).find("Affiliated port not found") == std::string::npos)
            throw;
        return EnumEnd::PORTLESS_ROUTER;
    }
}

/// The endings a run may have: its result, or the message library's error
/// after a send that failed.
inline bool EndsAsItMay(EnumEnd end, const CFreePointForTest& hook)
{
    return end == EnumEnd::RESULT ||
           (end == EnumEnd::MESSAGE_ERROR && hook.Point() == EnumFreePoint::SEND_FAILED && hook.Reached());
}

/// Whether the run ended with the error for a router whose port is gone,
/// as it may once the hook deleted a port before the operation reached the
/// port's router (a yield or a call out of the command's start).
inline bool EndsForAPortlessRouter(EnumEnd end, const CFreePointForTest& hook, EnumVictim victim)
{
    return end == EnumEnd::PORTLESS_ROUTER && hook.Reached() && hook.Point() != EnumFreePoint::SEND_ANSWERED &&
           hook.Point() != EnumFreePoint::SEND_FAILED && KindOf(victim) == EnumVictim::PORT_A;
}

/// Runs a command whose every reply is checked before it is read: how it ended.
inline EnumEnd ExecuteToItsEnd(framework::CCommand& command)
{
    const EnumEnd end = RunToItsEnd([&] { command.Execute(); });
    EXPECT_NE(end, EnumEnd::MESSAGE_ERROR) << command.GetStatus();
    return end;
}

/// The same, for a command that has no interface of a router without a
/// port: false when it ended with its own error (CCommandErrorException).
inline bool Execute(framework::CCommand& command)
{
    const EnumEnd end = ExecuteToItsEnd(command);
    EXPECT_NE(end, EnumEnd::PORTLESS_ROUTER) << command.GetStatus();
    return end == EnumEnd::RESULT;
}

/// The send the hook freed its victim at, by the log of sent requests from
/// `sentBefore` on (the count when the hook was armed); null when none was.
inline const core::CRpcManagerForTest::SentRecord* HookedSend(const CFreePointForTest& point, size_t sentBefore)
{
    const auto& sent = core::CRpcManagerForTest::GetSent();
    if (point.Point() == EnumFreePoint::YIELD || !point.Reached() || sentBefore + point.Nth() > sent.size())
        return nullptr;
    return &sent[sentBefore + point.Nth() - 1];
}

} // namespace zel::kelvane::test
