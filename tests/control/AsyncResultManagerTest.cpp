#include "control/AsyncResultManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>

#include "ControlTestSupport.h"
#include "RowName.h"
#include "TestRouterConfig.h"
#include "core/ApplyContext.h"
#include "core/ApplyObjectHandler.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcTransport.h"
#include "framework/LoggerForTest.h"
#include "framework/PlatformMeta.h"
#include "framework/ScriptableForTest.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/StatsNotifications.h"

namespace zel::test {
namespace {

using kelvane::CProtocolAsyncResultsHandler;
using kelvane::ProtocolResultVecStruct;

const std::string kCategory = "vorsand.common.kelvane";

class AsyncResultsTest : public ControlTest {
protected:
    CProtocolAsyncResultsHandler& H() { return CProtocolAsyncResultsHandler::Instance(); }
    core::CPort* A() { return m_fx.Port(0); }
    core::CPort* B() { return m_fx.Port(1); }
    /// A port alone in a new group.
    core::CPort* Fresh(const std::string& name)
    {
        return m_fx.AddPort(name, "//10.0.0.2/1/1", true, m_fx.AddPortGroup(name + " group"));
    }
    size_t Registrations() const { return core::CRpcManager::Instance().GetRegistrationCount(); }
};

// ---- Registration bookkeeping ------------------------------------------------

// Catches a state subscription sent with other members, or sent again by a
// second port of the group or a second pass of the same port.
TEST_F(AsyncResultsTest, StateSubscriptionIsSentOncePerGroupChange)
{
    H().SetRegisterStateResult(0x2, 0, A(), true);
    H().SetRegisterStateResult(0x2, 0, B(), true);
    H().RegisterStateResult(B());
    H().RegisterStateResult(A());
    H().RegisterStateResult(B());
    const auto sent = Requests(B());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].get_request_name(), "ngc_1.RequestStateNotification");
    EXPECT_EQ(U32(sent[0], "registrantId"), 0u);
    EXPECT_EQ(sent[0].get_member_uint16(molbus::Message::BODY, "updateInterval"), 1000u);
    EXPECT_EQ(U32(sent[0], "protocolList"), 0x2u);
    EXPECT_TRUE(Sent(A()).empty());
    EXPECT_EQ(H().GetResultProtocolFlag(A()), 0x2u);
}

// Catches a daemon list that is unsorted or has duplicates, and an earlier
// daemon's registration left without an id to cancel it.
TEST_F(AsyncResultsTest, EveryDaemonsStateRegistrationKeepsItsOwnId)
{
    H().SetRegisterStateResult(0x2, 3, A(), true);
    H().SetRegisterStateResult(0x1, 0, A(), true);
    H().SetRegisterStateResult(0x1, 3, A(), true);
    H().RegisterStateResult(A());
    const auto sent = Requests(A());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].get_request_name(), "ngc_1.RequestStateNotification");
    EXPECT_EQ(sent[1].get_request_name(), "PIM_1.RequestStateNotification");
    EXPECT_EQ(U32(sent[1], "protocolList"), 0x3u);
    const auto ids = H().GetStateRegistrationIds(A());
    ASSERT_EQ(ids.size(), 2u);

    B()->SetOnline(false);
    EXPECT_TRUE(H().UnregisterForResultNotification(A()));
    const auto all = Requests(A());
    const std::vector<molbus::Message> deletes(all.begin() + 2, all.end());
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].get_request_name(), "ngc_1.DeleteStateNotification");
    EXPECT_EQ(U32(deletes[0], "registrantId"), static_cast<uint32_t>(ids.at(0)));
    EXPECT_EQ(deletes[1].get_request_name(), "PIM_1.DeleteStateNotification");
    EXPECT_EQ(U32(deletes[1], "registrantId"), static_cast<uint32_t>(ids.at(3)));
    EXPECT_EQ(H().GetResultProtocolFlag(A()), 0u);
    EXPECT_EQ(Registrations(), 0u);
}

// Catches a statistics registration made again without cancelling the
// previous one (every notification would arrive twice), also when another
// port of the group makes it; both go through the port that made the first.
TEST_F(AsyncResultsTest, NewStatisticsRegistrationReplacesTheGroupsPreviousOne)
{
    H().RegisterStatsResult(0x1, 0, A(), true);
    const int first = H().GetStatsRegistrationIds(A()).at(0);
    H().RegisterStatsResult(0x20, 0, B(), true);
    EXPECT_EQ(Registrations(), 1u);
    const auto sent = Requests(A());
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Sent(A()), (std::vector<std::string>{"ngc_1.RequestStatsNotification", "ngc_1.DeleteStatsNotification",
                                                   "ngc_1.RequestStatsNotification"}));
    EXPECT_EQ(U32(sent[1], "registrantId"), static_cast<uint32_t>(first));
    EXPECT_EQ(U32(sent[2], "protocolList"), 0x21u);
    EXPECT_EQ(sent[2].get_member_uint16(molbus::Message::BODY, "updateInterval"), 3000u);
    EXPECT_TRUE(Sent(B()).empty());

    molbus::Message stats;
    kelvane::ngc_1_bll::EncodeStatsNotification(stats, {});
    EXPECT_EQ(core::CRpcTransport::Instance().PushNotificationForTest(*A(), stats), 1u);
}

// Catches a registration cancelled through the port that made it after that
// port was deleted and freed (a read after free): nothing is left to send it
// through, so only the new subscriptions go out.
TEST_F(AsyncResultsTest, RegistrationOfADeletedPortIsNotCancelledThroughIt)
{
    H().RegisterStatsResult(0x1, 0, A(), true);
    H().SetRegisterStateResult(0x2, 0, A(), true);
    H().RegisterStateResult(A());
    H().SetRegisterStateResult(0x8, 0, B(), true);
    A()->MarkDelete();
    framework::CScriptable::PurgeDeleted();
    const auto& sent = core::CRpcManagerForTest::GetSent();
    const size_t before = sent.size();

    H().RegisterStatsResult(0x20, 0, B(), true);
    H().RegisterStateResult(B());
    EXPECT_TRUE(H().UnregisterForResultNotification(B()));

    std::vector<std::string> names;
    for (size_t i = before; i < sent.size(); ++i) {
        names.push_back(sent[i].request.get_request_name());
        EXPECT_EQ(sent[i].port, B()->GetObjectHandle());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ngc_1.RequestStatsNotification", "ngc_1.RequestStateNotification",
                                               "ngc_1.DeleteStateNotification", "ngc_1.DeleteStatsNotification"}));
}

// Catches state flags of a port hiding a statistics change of its group (one map for both).
TEST_F(AsyncResultsTest, StateAndStatisticsFlagsOfAPortAreKeptApart)
{
    H().SetRegisterStateResult(0x2, 0, A(), true);
    H().RegisterStatsResult(0x2, 0, B(), true);
    EXPECT_EQ(Sent(B()), (std::vector<std::string>{"ngc_1.RequestStatsNotification"}));
}

// Catches a group that can never be subscribed again because another port
// keeps its flags from before the unregister.
TEST_F(AsyncResultsTest, GroupCanBeSubscribedAgainAfterAnUnregister)
{
    H().SetRegisterStateResult(0x2, 0, A(), true);
    H().SetRegisterStateResult(0x2, 0, B(), true);
    H().RegisterStateResult(A());
    B()->SetOnline(false);
    H().UnregisterForResultNotification(A());
    core::CRpcManagerForTest::Reset();
    H().SetRegisterStateResult(0x2, 0, A(), true);
    H().RegisterStateResult(A());
    EXPECT_EQ(Sent(A()), (std::vector<std::string>{"ngc_1.RequestStateNotification"}));
    EXPECT_EQ(H().GetResultProtocolFlag(A()), 0x2u);
}

// Catches an unregister that cancels what another online port of the group still needs.
TEST_F(AsyncResultsTest, UnregisterKeepsSubscriptionsWhileAnotherPortIsOnline)
{
    H().SetRegisterStateResult(0x2, 0, A(), true);
    H().RegisterStateResult(A());
    EXPECT_TRUE(H().UnregisterForResultNotification(A()));
    EXPECT_EQ(Sent(A()).size(), 1u);
    EXPECT_EQ(Registrations(), 1u);
    EXPECT_EQ(H().GetResultProtocolFlag(A()), 0x2u);
}

// Catches deletes sent for registrations that never existed, or flags kept after an unregister.
TEST_F(AsyncResultsTest, UnregisterWithoutRegistrationsSendsNothingAndZeroesFlags)
{
    core::CPort* port = Fresh("Solo");
    core::CRpcTransport::Instance().FailRequestForTest("ngc_1.RequestStateNotification");
    H().SetRegisterStateResult(0x2, 0, port, true);
    H().RegisterStateResult(port);
    EXPECT_TRUE(H().GetStateRegistrationIds(port).empty());
    core::CRpcManagerForTest::Reset();
    EXPECT_TRUE(H().UnregisterForResultNotification(port));
    EXPECT_TRUE(Sent(port).empty());
    EXPECT_EQ(H().GetResultProtocolFlag(port), 0u);
}

// Catches an unregister of a port that never passed the registration going unnoticed.
TEST_F(AsyncResultsTest, UnregisterOfAnUnknownPortIsAnInternalError)
{
    core::CPort* port = Fresh("Solo");
    EXPECT_THROW(H().UnregisterForResultNotification(port), framework::CZelLogicError);
    H().SetRegisterStateResult(0x2, 0, port, true);
    EXPECT_THROW(H().UnregisterForResultNotification(port), framework::CZelLogicError);
}

// Catches a statistics registration to the wrong interface for the daemon index.
TEST_F(AsyncResultsTest, StatisticsInterfaceFollowsTheIndexAndTheStpBit)
{
    const struct {
        unsigned flag;
        unsigned index;
        std::vector<std::string> sent;
    } rows[] = {
        {0x10400, 2, {"STP_1.RequestStatsNotification"}}, {0x40000, 2, {"ngs_1.RequestStatsNotification"}},
        {0x100, 3, {"PIM_1.RequestStatsNotification"}},   {0x200000, 4, {"BFD_1.RequestStatsNotification"}},
        {0x1, 7, {}},
    };
    int n = 0;
    for (const auto& row : rows) {
        core::CPort* port = Fresh("Port x" + std::to_string(n++));
        H().RegisterStatsResult(row.flag, row.index, port, true);
        EXPECT_EQ(Sent(port), row.sent) << row.flag;
    }
}

// Catches a repeated enable sending again, and a disable dropping bits another port still carries.
TEST_F(AsyncResultsTest, StatisticsAreAskedAgainOnlyWhenTheGroupFlagChanges)
{
    H().RegisterStatsResult(0x2, 0, A(), true);
    H().RegisterStatsResult(0x2, 0, A(), true);
    EXPECT_EQ(Sent(A()).size(), 1u);
    H().RegisterStatsResult(0x2, 0, B(), true);
    H().RegisterStatsResult(0x2, 0, A(), false);
    EXPECT_EQ(Sent(A()).size(), 1u);
    EXPECT_TRUE(Sent(B()).empty());
}

// Catches a disable on one port of a group dropping the due subscription
// that another port of it still has enabled.
TEST_F(AsyncResultsTest, DisableOnOnePortKeepsTheSubscriptionAnotherPortStillNeeds)
{
    H().SetRegisterStateResult(0x2, 0, A(), true);
    H().SetRegisterStateResult(0x2, 0, B(), false);
    H().RegisterStateResult(A());
    const auto sent = Requests(A());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].get_request_name(), "ngc_1.RequestStateNotification");
    EXPECT_EQ(U32(sent[0], "protocolList"), 0x2u);
    EXPECT_EQ(H().GetResultProtocolFlag(A()), 0x2u);
}

// Catches a group's due state subscription sent only to the daemons of the
// port whose apply step sends it (a router of a protocol that only another
// port of the group runs never came up, and nothing said why), and a port
// without a daemon list failing (the apply's Fatal "Routing state
// registration failed on port ..." for a port that merely has no
// configuration of the protocol).
TEST_F(AsyncResultsTest, TheGroupsDueSubscriptionGoesToEveryDaemonItsPortsName)
{
    core::CPort* c = m_fx.AddPort("Port 3", "//10.0.0.1/1/3");
    H().SetRegisterStateResult(0x40000, 2, A(), true);
    H().SetRegisterStateResult(0x200000, 4, c, true);
    ASSERT_NO_THROW(H().RegisterStateResult(B()));
    EXPECT_EQ(Sent(B()), (std::vector<std::string>{"ngs_1.RequestStateNotification", "BFD_1.RequestStateNotification"}));
    EXPECT_EQ(Logged(kCategory, framework::LOG_INFO),
              std::vector<std::string>{"Register for protocol state notification on Port 2 request flag 2359296"});
    H().RegisterStateResult(A());
    H().RegisterStateResult(c);
    EXPECT_TRUE(Sent(A()).empty());
    EXPECT_TRUE(Sent(c).empty());
}

// Catches a group whose only port naming a daemon went failing the next
// port's state registration, or losing the due subscription.
TEST_F(AsyncResultsTest, GroupWhoseLivePortsNameNoDaemonKeepsItsSubscriptionDue)
{
    H().SetRegisterStateResult(0x2, 0, A(), true);
    A()->MarkDelete();
    EXPECT_NO_THROW(H().RegisterStateResult(B()));
    EXPECT_TRUE(Sent(B()).empty());
    EXPECT_EQ(Logged(kCategory, framework::LOG_INFO),
              std::vector<std::string>{"No live port of port group Port Group 1 names a daemon: the group's state "
                                       "subscription stays due"});
    H().SetRegisterStateResult(0x2, 0, B(), true);
    H().RegisterStateResult(B());
    EXPECT_EQ(Sent(B()), (std::vector<std::string>{"ngc_1.RequestStateNotification"}));
}

// ---- One subscribing port per group -----------------------------------------

/// Ports A, B and C of one group; each step names its port by letter.
struct OnePortRow {
    const char* name;
    /// 's': RegisterStatsResult(0x1, 0) on the port; 'd': SetRegisterStateResult(0x2, 0);
    /// 'r': RegisterStateResult; 'x': the port is deleted and freed.
    std::vector<std::pair<char, char>> steps;
    /// The port that carries both kinds at the end.
    char subscribing;
};

void PrintTo(const OnePortRow& row, std::ostream* os)
{
    *os << row.name;
}

class OneSubscribingPortTest : public AsyncResultsTest, public ::testing::WithParamInterface<OnePortRow> {
protected:
    core::CPort* Port(char letter)
    {
        if (letter == 'C' && !m_c)
            m_c = m_fx.AddPort("Port 3", "//10.0.0.1/1/3");
        return letter == 'A' ? A() : letter == 'B' ? B() : m_c;
    }
    core::CPort* m_c = nullptr;
};

// Catches a group whose state and statistics go through different ports (the
// daemons of the one send nothing the other kind's subscriber hears: routers
// made in reverse port order got no statistics), a port without a daemon
// list failing where the group's port has one, and a subscription that stays
// with the group's port after that port went.
TEST_P(OneSubscribingPortTest, BothKindsGoThroughThePortOfTheFirst)
{
    const OnePortRow& row = GetParam();
    Port('C');
    for (const auto& [step, letter] : row.steps) {
        core::CPort* port = Port(letter);
        switch (step) {
        case 's':
            H().RegisterStatsResult(0x1, 0, port, true);
            break;
        case 'd':
            H().SetRegisterStateResult(0x2, 0, port, true);
            break;
        case 'r':
            ASSERT_NO_THROW(H().RegisterStateResult(port)) << letter;
            break;
        default:
            port->MarkDelete();
            framework::CScriptable::PurgeDeleted();
            break;
        }
    }
    core::CPort* subscribing = Port(row.subscribing);
    EXPECT_EQ(H().GetSubscribingPort(*subscribing), subscribing->GetObjectHandle());
    const auto& sent = core::CRpcManagerForTest::GetSent();
    // The last subscription of each kind went through the group's port.
    for (const char* name : {"ngc_1.RequestStateNotification", "ngc_1.RequestStatsNotification"}) {
        const auto last = std::find_if(sent.rbegin(), sent.rend(), [name](const core::CRpcManagerForTest::SentRecord& r) {
            return r.request.get_request_name() == name;
        });
        ASSERT_NE(last, sent.rend()) << name;
        EXPECT_EQ(last->port, subscribing->GetObjectHandle()) << name;
    }
    EXPECT_EQ(H().GetStateRegistrationIds(subscribing).size(), 1u);
    EXPECT_EQ(H().GetStatsRegistrationIds(subscribing).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, OneSubscribingPortTest,
    ::testing::Values(
        OnePortRow{"StatisticsFirst", {{'d', 'A'}, {'d', 'C'}, {'s', 'C'}, {'r', 'A'}, {'r', 'C'}}, 'C'},
        OnePortRow{"StateFirst", {{'d', 'A'}, {'r', 'A'}, {'s', 'C'}}, 'A'},
        OnePortRow{"FirstPortWithoutDaemons", {{'d', 'B'}, {'s', 'B'}, {'r', 'A'}, {'r', 'B'}}, 'B'},
        OnePortRow{"GroupsPortDeleted", {{'d', 'A'}, {'s', 'A'}, {'r', 'A'}, {'d', 'B'}, {'x', 'A'}, {'s', 'C'},
                                         {'r', 'B'}},
                   'C'}),
    RowName);

// Catches the subscribing port asked of a port without a group throwing, and
// of a group with none naming a port.
TEST_F(AsyncResultsTest, SubscribingPortIsNoneWithoutASubscriptionOrAGroup)
{
    EXPECT_EQ(H().GetSubscribingPort(*A()), 0u);
    H().SetRegisterStateResult(0x2, 0, A(), true);
    EXPECT_EQ(H().GetSubscribingPort(*A()), 0u) << "due, not sent";
    H().RegisterStateResult(A());
    EXPECT_EQ(H().GetSubscribingPort(*B()), A()->GetObjectHandle());
    core::CPort* loose = m_fx.AddPort("Loose", "//10.0.0.4/1/1", true, nullptr);
    framework::CScriptable* physical = loose->GetObject(core::CPhysicalPort::CLASS_ID,
                                                        framework::RelationType(core::REL_PHYSICAL_PORT, framework::RelationType::BACKWARD));
    ASSERT_NE(physical, nullptr);
    physical->MarkDelete();
    EXPECT_EQ(H().GetSubscribingPort(*loose), 0u);
}

/// A class of the host's model whose objects are all made in one place, as
/// an allocator may give a freed object's memory to the next object of its
/// size: an object made once the last one is freed has that one's address.
template <class Base, framework::ClassId Id>
class CAtOneAddressForTest : public Base {
public:
    static constexpr framework::ClassId CLASS_ID = Id;

    static const framework::CMetaClass& GetMetaClassStatic()
    {
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            Id, Base::GetMetaClassStatic().GetName() + "AtOneAddress", &Base::GetMetaClassStatic(), &Make, &Unmake, {});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

private:
    struct Place {
        alignas(CAtOneAddressForTest) static inline std::byte bytes[sizeof(CAtOneAddressForTest)];
        static inline bool taken = false;
    };

    CAtOneAddressForTest() = default;
    static framework::CScriptable* Make()
    {
        if (Place::taken)
            throw std::logic_error(Base::GetMetaClassStatic().GetName() + ": its one place is taken");
        Place::taken = true;
        return ::new (static_cast<void*>(Place::bytes)) CAtOneAddressForTest();
    }
    static void Unmake(framework::CScriptable* object)
    {
        object->~CScriptable();
        Place::taken = false;
    }
};

using CPortAtOneAddress = CAtOneAddressForTest<core::CPort, 0x0FF05000>;
using CPortGroupAtOneAddress = CAtOneAddressForTest<core::CPhysicalPortGroup, 0x0FF06000>;

class ReusedAddressTest : public AsyncResultsTest {
protected:
    ReusedAddressTest()
    {
        CPortAtOneAddress::GetMetaClassStatic();
        CPortGroupAtOneAddress::GetMetaClassStatic();
    }
    core::CPhysicalPortGroup* GroupAtOneAddress()
    {
        return framework::CScriptableCreator().CreateT<CPortGroupAtOneAddress>(&m_fx.Project());
    }
    /// Subscribes the port to ngc_1's state (0x2) and statistics (0x1), then
    /// deletes and frees the objects.
    void SubscribeThenFree(core::CPort* port, const std::vector<framework::CScriptable*>& freed)
    {
        H().SetRegisterStateResult(0x2, 0, port, true);
        H().RegisterStateResult(port);
        H().RegisterStatsResult(0x1, 0, port, true);
        ASSERT_EQ(Sent(port),
                  (std::vector<std::string>{"ngc_1.RequestStateNotification", "ngc_1.RequestStatsNotification"}));
        for (framework::CScriptable* object : freed)
            object->MarkDelete();
        framework::CScriptable::PurgeDeleted();
        core::CRpcManagerForTest::Reset();
    }
};

// Catches a port made where a freed port was taking over its entries: its
// daemon list (a subscription to a daemon it never named), its registered
// mark (the unregister of a port that never registered taken as sound).
TEST_F(ReusedAddressTest, PortMadeAtAFreedPortsAddressStartsClean)
{
    core::CPort* old = m_fx.AddPort<CPortAtOneAddress>("Old", "//10.0.0.3/1/1", true, m_fx.AddPortGroup("Old group"));
    framework::CScriptable* oldPhysical = old->GetObject(core::CPhysicalPort::CLASS_ID,
                                                         framework::RelationType(core::REL_PHYSICAL_PORT, framework::RelationType::BACKWARD));
    ASSERT_NE(oldPhysical, nullptr);
    SubscribeThenFree(old, {old, oldPhysical});
    core::CPort* port = m_fx.AddPort<CPortAtOneAddress>("New", "//10.0.0.3/1/1", true, m_fx.AddPortGroup("New group"));
    ASSERT_EQ(port, old);

    EXPECT_THROW(H().UnregisterForResultNotification(port), framework::CZelLogicError);
    H().SetRegisterStateResult(0x8, 3, port, true);
    H().RegisterStateResult(port);
    EXPECT_EQ(Sent(port), (std::vector<std::string>{"PIM_1.RequestStateNotification"}));
}

// Catches a group made where a freed group was taking over its flags: the
// new group's first subscriptions would be taken as made and never sent.
TEST_F(ReusedAddressTest, GroupMadeAtAFreedGroupsAddressStartsClean)
{
    core::CPhysicalPortGroup* oldGroup = GroupAtOneAddress();
    core::CPort* old = m_fx.AddPort("Old", "//10.0.0.3/1/1", true, oldGroup);
    SubscribeThenFree(old, {old, oldGroup});
    core::CPhysicalPortGroup* group = GroupAtOneAddress();
    ASSERT_EQ(group, oldGroup);
    core::CPort* port = m_fx.AddPort("New", "//10.0.0.3/1/1", true, group);

    EXPECT_EQ(H().GetResultProtocolFlag(port), 0u);
    H().SetRegisterStateResult(0x2, 0, port, true);
    H().RegisterStateResult(port);
    H().RegisterStatsResult(0x1, 0, port, true);
    EXPECT_EQ(Sent(port),
              (std::vector<std::string>{"ngc_1.RequestStateNotification", "ngc_1.RequestStatsNotification"}));
    EXPECT_EQ(H().GetStateRegistrationIds(port).size(), 1u);
}

// ---- State notifications -------------------------------------------------------

class StateNotificationTest : public AsyncResultsTest {
protected:
    StateNotificationTest()
    {
        m_rc = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(0), "RC 1");
        m_groupMate = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(1), "RC 2");
        core::CPort* elsewhere = m_fx.AddPort("Port 3", "//10.0.0.2/1/1", true, m_fx.AddPortGroup("Port Group 2"));
        m_other = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.AddRouter(elsewhere, "Router 3"), "RC 3");
        H().SetRegisterStateResult(0x2, 0, A(), true);
        H().RegisterStateResult(A());
        framework::BLLLoggerFactoryForTest::ClearCaptured();
    }
    molbus::Message Notification(std::vector<kelvane::kelvane_1_bll::RoutingResult_t> entries,
                                 const std::string& iface = "ngc_1")
    {
        molbus::Message msg;
        kelvane::kelvane_1_bll::EncodeStateNotification(msg, iface, entries);
        return msg;
    }
    static kelvane::kelvane_1_bll::RoutingResult_t Entry(const framework::CScriptable* o, std::vector<uint16_t> s)
    {
        kelvane::kelvane_1_bll::RoutingResult_t entry;
        entry.BllHandle = o ? o->GetObjectHandle() : 0xDEAD;
        entry.States = std::move(s);
        return entry;
    }
    size_t Push(const molbus::Message& msg) { return core::CRpcTransport::Instance().PushNotificationForTest(*A(), msg); }

    CTestRouterConfig* m_rc = nullptr;
    /// On the other port of the sending port's group.
    CTestRouterConfig* m_groupMate = nullptr;
    /// On a port of another group.
    CTestRouterConfig* m_other = nullptr;
};

// Catches states lost on the way from the transport, applied out of order,
// applied to a configuration of a port that did not send them, or lost for
// the ports of a group whose subscription another port of it made.
TEST_F(StateNotificationTest, EntriesReachTheConfigurationsOfTheSendingPortGroupOnly)
{
    ASSERT_EQ(Push(Notification({Entry(m_rc, {1, 7}), Entry(m_other, {1}), Entry(m_groupMate, {1}), Entry(m_rc, {2})})),
              1u);
    EXPECT_EQ(m_rc->GetUpdatesForTest(), (std::vector<std::vector<uint16_t>>{{1, 7}, {2}}));
    EXPECT_EQ(m_groupMate->GetUpdatesForTest(), (std::vector<std::vector<uint16_t>>{{1}}));
    EXPECT_TRUE(m_other->GetUpdatesForTest().empty());
    EXPECT_EQ(Logged(kCategory, framework::LOG_WARN).size(), 1u);
    const auto info = Logged(kCategory, framework::LOG_INFO);
    EXPECT_NE(std::find(info.begin(), info.end(), "Received ngc_1.StateNotification of size 4"), info.end());
    EXPECT_EQ(info.back(), "Finished processing ngc_1.StateNotification of size 4");
}

// Catches a bad entry that stops the others, or a wrong warning for it.
TEST_F(StateNotificationTest, BadEntriesAreLoggedAndSkipped)
{
    auto* child = framework::CScriptableCreator().CreateT<core::CPort>(m_rc);
    m_rc->SetObjectState(2);
    auto* rc3 = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(0), "RC 3");
    H().ParseState({Entry(nullptr, {}), Entry(m_fx.Router(0), {}), Entry(m_fx.Router(0), {1}), Entry(child, {1}),
                    Entry(rc3, {}), Entry(rc3, {1})},
                   *A());
    EXPECT_TRUE(m_rc->GetUpdatesForTest().empty());
    EXPECT_EQ(rc3->GetUpdatesForTest(), (std::vector<std::vector<uint16_t>>{{1}}));
    EXPECT_EQ(Logged(kCategory, framework::LOG_WARN),
              (std::vector<std::string>{"Received state for invalid router.",
                                        "No states found while parsing state vector.",
                                        "Invalid Router config while parsing Router state result.",
                                        "Received state for deleted router",
                                        "No states found while parsing state vector."}));
    EXPECT_EQ(Logged(kCategory, framework::LOG_DEBUG).size(), 3u);
    m_rc->SetObjectState(0);
}

// Catches the sending port read after a configuration's state update freed it
// (the sanitizer build reports the read), or the entries after it applied
// without the check that the port serves their configuration.
TEST_F(StateNotificationTest, PortFreedByAStateUpdateDropsTheRemainingEntries)
{
    const framework::ObjectHandle port = A()->GetObjectHandle();
    m_rc->SetOnUpdateForTest([port] { framework::FreeObjectForTest(port); });
    H().ParseState({Entry(m_rc, {1}), Entry(m_groupMate, {1}), Entry(m_rc, {2})}, *A());
    m_rc->SetOnUpdateForTest(nullptr);
    EXPECT_EQ(m_rc->GetUpdatesForTest(), (std::vector<std::vector<uint16_t>>{{1}}));
    EXPECT_TRUE(m_groupMate->GetUpdatesForTest().empty());
    EXPECT_EQ(Logged(kCategory, framework::LOG_WARN),
              (std::vector<std::string>{"The sending port was deleted while its state notification was read: "
                                        "2 entries dropped."}));
}

// Catches an entry of an object under a configuration not reaching that configuration.
TEST_F(StateNotificationTest, EntryOfAChildUpdatesItsParentConfiguration)
{
    auto* child = framework::CScriptableCreator().CreateT<core::CPort>(m_rc);
    H().ParseState({Entry(child, {1})}, *A());
    EXPECT_EQ(m_rc->GetUpdatesForTest().size(), 1u);
}

// Catches a bad notification reaching a configuration, or a missing user context becoming a null reference.
TEST_F(StateNotificationTest, BadNotificationsAreDropped)
{
    molbus::Message reply = Notification({Entry(m_rc, {1})});
    reply.set_msg_type(1);
    molbus::Message good = Notification({Entry(m_rc, {1})});
    molbus::Message unknown = Notification({Entry(m_rc, {1})}, "xyz_1");
    H().CollectProtocolState(0, nullptr, nullptr);
    H().CollectProtocolState(0, nullptr, A());
    H().CollectProtocolState(0, &reply, A());
    H().CollectProtocolState(0, &good, nullptr);
    H().CollectProtocolState(0, &unknown, A());
    EXPECT_TRUE(m_rc->GetUpdatesForTest().empty());
    EXPECT_EQ(Logged(kCategory, framework::LOG_ERROR),
              (std::vector<std::string>{"Invalid userContext. ProtocolState ignored.",
                                        "Invalid protocol state notification", "Invalid protocol state notification",
                                        "Invalid userContext. ProtocolState ignored."}));
}

// Catches an empty notification that skips its logs or calls a configuration.
TEST_F(StateNotificationTest, EmptyNotificationLogsSizeZero)
{
    molbus::Message msg = Notification({}, "BFD_1");
    H().CollectProtocolState(0, &msg, A());
    EXPECT_EQ(Logged(kCategory, framework::LOG_INFO),
              (std::vector<std::string>{"Received BFD_1.StateNotification of size 0", "Completed updating state results",
                                        "Finished processing BFD_1.StateNotification of size 0"}));
}


// ---- Statistics dispatch ----------------------------------------------------

/// Records the calls of the result delegates, by flag.
struct ResultRecorder {
    struct Call {
        int flag;
        ProtocolResultVecStruct results;
        double timeStamp;
    };
    struct Slot {
        ResultRecorder* owner;
        int flag;
        void OnResult(ProtocolResultVecStruct& results, framework::CScriptableCreator&, double timeStamp)
        {
            owner->calls.push_back({flag, results, timeStamp});
            if (owner->clearOnCall == flag)
                results.NgcResultVec.clear();
        }
    };

    void Register(std::initializer_list<int> flags)
    {
        for (int flag : flags) {
            slots.push_back(std::make_unique<Slot>(Slot{this, flag}));
            CProtocolAsyncResultsHandler::Instance().RegisterAsyncResultHandler(
                flag, CProtocolAsyncResultsHandler::ResultDelegate(
                          fastdelegate::MakeDelegate(slots.back().get(), &Slot::OnResult)));
        }
    }
    std::vector<int> Flags() const
    {
        std::vector<int> flags;
        for (const Call& call : calls)
            flags.push_back(call.flag);
        return flags;
    }

    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<Call> calls;
    int clearOnCall = 0;
};

class StatsDispatchTest : public AsyncResultsTest {
protected:
    using Ngc = kelvane::ngc_1_bll::NgcStatsNotification_t;

    StatsDispatchTest()
    {
        H().RegisterStatsResult(0x3, 0, A(), true);
        framework::BLLLoggerFactoryForTest::ClearCaptured();
    }
    static Ngc Element(bool bgp, bool ldpLsp = false, bool deleted = false, bool rip = false)
    {
        Ngc e;
        if (bgp)
            e.bgpResults.resize(1);
        if (ldpLsp)
            e.ldpLspResults.resize(1);
        if (deleted)
            e.deletedObjects.resize(1);
        if (rip)
            e.ripResults.resize(1);
        return e;
    }
    void Dispatch(const std::vector<Ngc>& elements)
    {
        ProtocolResultVecStruct results;
        results.NgcResultVec = elements;
        H().ParseResult(results, *A());
    }
    size_t Count(int level, const std::string& text) const
    {
        const auto texts = Logged(kCategory, level);
        return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
    }

    ResultRecorder m_rec;
};

// Catches a notification from the transport that misses its delegate, a
// delegate called once per element instead of once per section, or a
// delegate given only part of the bundle.
TEST_F(StatsDispatchTest, NotificationReachesEachDelegateOncePerSectionWithTheWholeBundle)
{
    m_rec.Register({0x1, 0x44});
    molbus::Message msg;
    kelvane::ngc_1_bll::EncodeStatsNotification(msg, {Element(true), Element(true, false, false, true)});
    ASSERT_EQ(core::CRpcTransport::Instance().PushNotificationForTest(*A(), msg), 1u);
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x1, 0x44}));
    EXPECT_EQ(m_rec.calls[0].results.NgcResultVec.size(), 2u);
    EXPECT_EQ(Count(framework::LOG_DEBUG, "Received ncg_1.StatsNotification of size 2"), 1u);
    EXPECT_EQ(Count(framework::LOG_DEBUG, "Finished processing ngc_1.StatsNotification"), 1u);
    EXPECT_EQ(Count(framework::LOG_INFO, "Completed updating NGC stats results"), 1u);
}

// Catches a missing delegate stopping the others, or its error logged once instead of per element.
TEST_F(StatsDispatchTest, MissingDelegateIsReportedPerElementAndOthersAreStillServed)
{
    m_rec.Register({0x44});
    Dispatch({Element(true), Element(true, false, false, true)});
    EXPECT_EQ(Count(framework::LOG_DEBUG, "Received BGP results."), 2u);
    EXPECT_EQ(Count(framework::LOG_ERROR, "Unable to find results delegate for BGP result"), 2u);
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x44}));
}

// Catches deleted objects not reaching both LSP delegates, or the deleted
// row consulting the LSP rows' marks.
TEST_F(StatsDispatchTest, DeletedObjectsGoToBothLspDelegates)
{
    m_rec.Register({0x100000, 0x80000});
    Dispatch({Element(false, true, true)});
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x100000, 0x80000}));
    m_rec.calls.clear();
    Dispatch({Element(false, true), Element(false, false, true)});
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x100000, 0x100000, 0x80000}));
}

// Catches the plain sections calling per record, the wrong count in their
// lines, or a flag's mark leaking from one section into the next.
TEST_F(StatsDispatchTest, PlainSectionsCallOnceAndSectionsKeepTheirOwnMarks)
{
    m_rec.Register({0x10400, 0x100, 0x40000});
    molbus::Message msg;
    kelvane::STP_1_bll::EncodeStatsNotification(msg, std::vector<kelvane::kelvane_1_bll::MstpResults_t>(3));
    H().CollectProtocolResult(0, &msg, A());
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x10400}));
    EXPECT_EQ(Count(framework::LOG_INFO, "Finished processing STP_1.StatsNotification of size 3"), 1u);

    m_rec.calls.clear();
    ProtocolResultVecStruct bundle;
    bundle.NgsResultVec.resize(2);
    bundle.NgsResultVec[0].mstpResults.resize(1);
    bundle.NgsResultVec[1].lacpResults.resize(1);
    bundle.NgsResultVec[1].mstpResults.resize(1);
    bundle.PimResultVec.resize(1);
    bundle.StpResultVec.resize(1);
    H().ParseResult(bundle, *A());
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x10400, 0x40000, 0x100, 0x10400}));
}

// Catches a later notification's delegates seeing records of an earlier
// one, of another interface or beyond its own count, also after a delegate
// emptied the bundle it was handed.
TEST_F(StatsDispatchTest, EachNotificationHandsOnOnlyItsOwnRecords)
{
    m_rec.Register({0x1, 0x44, 0x10400});
    auto collect = [&](const molbus::Message& msg) {
        m_rec.calls.clear();
        molbus::Message copy = msg;
        H().CollectProtocolResult(0, &copy, A());
    };
    molbus::Message ngc;
    kelvane::ngc_1_bll::EncodeStatsNotification(ngc, {Element(true), Element(true, false, false, true)});
    collect(ngc);
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x1, 0x44}));

    molbus::Message stp;
    kelvane::STP_1_bll::EncodeStatsNotification(stp, std::vector<kelvane::kelvane_1_bll::MstpResults_t>(3));
    collect(stp);
    ASSERT_EQ(m_rec.Flags(), (std::vector<int>{0x10400}));
    EXPECT_EQ(m_rec.calls[0].results.StpResultVec.size(), 3u);
    EXPECT_TRUE(m_rec.calls[0].results.NgcResultVec.empty());

    kelvane::ngc_1_bll::EncodeStatsNotification(ngc, {Element(true)});
    m_rec.clearOnCall = 0x1;
    for (int round = 0; round < 2; ++round) {
        collect(ngc);
        ASSERT_EQ(m_rec.Flags(), (std::vector<int>{0x1})) << round;
        EXPECT_EQ(m_rec.calls[0].results.NgcResultVec, (std::vector<Ngc>{Element(true)})) << round;
        EXPECT_TRUE(m_rec.calls[0].results.StpResultVec.empty()) << round;
    }
}

// Catches the BFD section's deleted sessions not reaching both session delegates.
TEST_F(StatsDispatchTest, BfdDeletedSessionsGoToBothSessionDelegates)
{
    m_rec.Register({0x200000, 0x400000, 0x800000});
    ProtocolResultVecStruct bundle;
    bundle.BfdResultVec.resize(1);
    bundle.BfdResultVec[0].bfdRouterResults.resize(1);
    bundle.BfdResultVec[0].deletedObjects.resize(1);
    bundle.BfdResultVec[0].bfdIpv6SessionResults.resize(1);
    H().ParseResult(bundle, *A());
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x200000, 0x400000, 0x800000}));
}

// Catches a delegate's change to the bundle invalidating the walk (a crash),
// or a later delegate not seeing the change.
TEST_F(StatsDispatchTest, DelegateMayChangeTheBundleWhileItIsWalked)
{
    m_rec.Register({0x1, 0x44});
    m_rec.clearOnCall = 0x1;
    Dispatch({Element(true), Element(false, false, false, true)});
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x1, 0x44}));
    EXPECT_TRUE(m_rec.calls[1].results.NgcResultVec.empty());
}

// Catches a first registration replaced by a later one of the same flag, and
// the later one dropped without a word (a second plug-in of the flag never
// heard of its statistics, and nothing said why); the same delegate again,
// as a plug-in registers after a new register, is no conflict.
TEST_F(StatsDispatchTest, FirstDelegateOfAFlagIsKeptAndALaterOneIsSaid)
{
    ResultRecorder second;
    m_rec.Register({0x2});
    const CProtocolAsyncResultsHandler::ResultDelegate first = CProtocolAsyncResultsHandler::ResultDelegate(
        fastdelegate::MakeDelegate(m_rec.slots.back().get(), &ResultRecorder::Slot::OnResult));
    H().RegisterAsyncResultHandler(0x2, first);
    EXPECT_TRUE(Logged(kCategory, framework::LOG_WARN).empty());
    second.Register({0x2});
    EXPECT_EQ(Logged(kCategory, framework::LOG_WARN),
              std::vector<std::string>{"The results delegate of flag 0x2 is registered already: a later one of "
                                       "the flag is not called"});
    ProtocolResultVecStruct bundle;
    bundle.NgcResultVec.resize(1);
    bundle.NgcResultVec[0].ospfv2Results.resize(1);
    H().ParseResult(bundle, *A());
    EXPECT_EQ(m_rec.Flags(), (std::vector<int>{0x2}));
    EXPECT_TRUE(second.calls.empty());
}

// Catches statistics of a configuration on a port that did not send them
// reaching the result delegates; the ports of one group share their
// subscription, so a record of the sending port's group mate counts.
TEST_F(StatsDispatchTest, RecordsReachTheDelegatesOnlyFromAPortThatServesTheirConfiguration)
{
    core::CPort* elsewhere = Fresh("Port 3");
    const struct {
        const char* what;
        framework::CScriptable* parent;
        bool kept;
    } rows[] = {
        {"same port", m_fx.Router(0), true},
        {"same group", m_fx.Router(1), true},
        {"other group", m_fx.AddRouter(elsewhere, "Router 3"), false},
        {"no router", &m_fx.Project(), false},
    };
    m_rec.Register({0x1, 0x200000});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_rec.calls.clear();
        framework::BLLLoggerFactoryForTest::ClearCaptured();
        auto* config = m_fx.AddProtocolConfig<CTestRouterConfig>(row.parent, std::string("RC ") + row.what);
        ProtocolResultVecStruct bundle;
        bundle.NgcResultVec.resize(1);
        bundle.NgcResultVec[0].bgpResults.resize(2);
        bundle.NgcResultVec[0].bgpResults[0].RoutingResult.BllHandle = config->GetObjectHandle();
        bundle.NgcResultVec[0].bgpResults[1].RoutingResult.BllHandle = 0xDEAD;
        bundle.BfdResultVec.resize(1);
        bundle.BfdResultVec[0].bfdIpv4SessionResults.resize(1);
        bundle.BfdResultVec[0].bfdIpv4SessionResults[0].BfdSessionResults.RoutingResult.BllHandle =
            config->GetObjectHandle();
        bundle.BfdResultVec[0].bfdRouterResults.resize(1);
        H().ParseResult(bundle, *A());

        ASSERT_EQ(m_rec.Flags(), (std::vector<int>{0x1, 0x200000}));
        const ProtocolResultVecStruct& given = m_rec.calls[0].results;
        const auto& bgp = given.NgcResultVec.at(0).bgpResults;
        EXPECT_EQ(bgp.size(), row.kept ? 2u : 1u);
        EXPECT_EQ(bgp.back().RoutingResult.BllHandle, 0xDEADu);
        EXPECT_EQ(given.BfdResultVec.at(0).bfdIpv4SessionResults.size(), row.kept ? 1u : 0u);
        const std::string warning = "Received statistics for router RC " + std::string(row.what) +
                                    " from port " + A()->GetName() + ", which does not serve it.";
        EXPECT_EQ(Count(framework::LOG_WARN, warning), row.kept ? 0u : 2u);
    }
}

// Catches bad messages reaching a delegate, or an empty one skipping its logs.
TEST_F(StatsDispatchTest, BadAndEmptyNotifications)
{
    m_rec.Register({0x1});
    molbus::Message msg;
    kelvane::ngc_1_bll::EncodeStatsNotification(msg, {Element(true)});
    molbus::Message reply = msg;
    reply.set_msg_type(1);
    H().CollectProtocolResult(0, nullptr, nullptr);
    H().CollectProtocolResult(0, nullptr, A());
    H().CollectProtocolResult(0, &reply, A());
    H().CollectProtocolResult(0, &msg, nullptr);
    EXPECT_TRUE(m_rec.calls.empty());
    EXPECT_EQ(Logged(kCategory, framework::LOG_ERROR),
              (std::vector<std::string>{"Invalid userContext. ProtocolResult ignored.",
                                        "Invalid protocol stats notification", "Invalid protocol stats notification",
                                        "Invalid userContext. ProtocolResult ignored."}));

    framework::BLLLoggerFactoryForTest::ClearCaptured();
    molbus::Message empty;
    kelvane::PIM_1_bll::EncodeStatsNotification(empty, {});
    H().CollectProtocolResult(0, &empty, A());
    EXPECT_EQ(Logged(kCategory, framework::LOG_INFO),
              (std::vector<std::string>{"Received PIM_1.StatsNotification of size 0", "Received NgcStatsNotification",
                                        "Completed StatsNotification",
                                        "Finished processing PIM_1.StatsNotification of size 0"}));
}

// ---- A group of three ports through the apply --------------------------------

/// Three ports of one group, router configurations on their routers, and an
/// on-apply handler that subscribes each configuration's port as a protocol
/// plug-in does.
class GroupApplyTest : public AsyncResultsTest {
protected:
    /// `order` names the ports (1-3) whose routers are made, in the order made.
    explicit GroupApplyTest(std::vector<int> order = {1, 2, 3})
    {
        m_fx.AddPort("Port 3", "//10.0.0.1/1/3");
        for (int n : order) {
            core::CRouter* router = m_fx.AddRouter(m_fx.Port(n - 1), "Router " + std::to_string(n) + "b");
            m_configs.push_back(m_fx.AddProtocolConfig<CTestRouterConfig>(router, "RC " + std::to_string(n)));
        }
        m_apply.SetClassId(CTestRouterConfig::CLASS_ID);
        m_apply.SetApplyDelegate(core::ApplyObjectHandler::ApplyDelegate(this, &GroupApplyTest::OnApply));
        core::ApplyToILHandlerRegistry::Instance().RegisterOnApplyObjectHandler(&m_apply);
        m_rec.Register({0x1});
        kelvane::CProtocolConfigHandler::Init();
    }

    using Subscriptions = std::vector<std::pair<framework::ObjectHandle, std::string>>;
    /// The state and statistics subscriptions sent since the apply began, with their ports.
    static Subscriptions Apply(framework::CProject& project)
    {
        const size_t before = core::CRpcManagerForTest::GetSent().size();
        EXPECT_TRUE(core::ApplyContext::ApplyProject(project));
        Subscriptions subscriptions;
        const auto& sent = core::CRpcManagerForTest::GetSent();
        for (size_t i = before; i < sent.size(); ++i) {
            const std::string& name = sent[i].request.get_request_name();
            if (name == "ngc_1.RequestStateNotification" || name == "ngc_1.RequestStatsNotification")
                subscriptions.emplace_back(sent[i].port, name);
        }
        return subscriptions;
    }

    void OnApply(core::ApplyContext& context)
    {
        // The handler is registered for the class: the object is one.
        auto* config = static_cast<CTestRouterConfig*>(context.GetCurrentObject());
        core::CPort* port = static_cast<core::CRouter*>(config->GetParent())->GetAffiliatedPort();
        if (!port)
            return;
        H().SetRegisterStateResult(0x1, 0, port, true);
        H().RegisterStatsResult(0x1, 0, port, true);
    }
    /// Pushes a state and a statistics notification from the port, with an
    /// entry and a record for each of the configurations.
    size_t NotifyFrom(core::CPort& port, const std::vector<CTestRouterConfig*>& configs)
    {
        std::vector<kelvane::kelvane_1_bll::RoutingResult_t> entries;
        kelvane::ngc_1_bll::NgcStatsNotification_t section;
        for (const CTestRouterConfig* config : configs) {
            entries.push_back({config->GetObjectHandle(), 0, {1}});
            section.bgpResults.emplace_back().RoutingResult = entries.back();
        }
        molbus::Message state;
        kelvane::kelvane_1_bll::EncodeStateNotification(state, "ngc_1", entries);
        molbus::Message stats;
        kelvane::ngc_1_bll::EncodeStatsNotification(stats, {section});
        return core::CRpcTransport::Instance().PushNotificationForTest(port, state) +
               core::CRpcTransport::Instance().PushNotificationForTest(port, stats);
    }

    std::vector<CTestRouterConfig*> m_configs;
    core::ApplyObjectHandler m_apply;
    ResultRecorder m_rec;
};

struct LayoutRow {
    const char* name;
    /// The ports whose routers carry a configuration, in the order made.
    std::vector<int> order;
    /// The port of the group's subscriptions (1-3).
    int subscribing;
};

void PrintTo(const LayoutRow& row, std::ostream* os)
{
    *os << row.name;
}

class GroupLayoutTest : public GroupApplyTest, public ::testing::WithParamInterface<LayoutRow> {
protected:
    GroupLayoutTest() : GroupApplyTest(GetParam().order) {}
};

// Catches a group whose statistics and state go through different ports
// (routers made in reverse port order: the statistics through the port of
// the first configuration the apply visits, the state through the apply's
// first port, so a daemon of either reaches one kind only), and a first port
// without a configuration of the protocol failing its state registration
// with a Fatal line while no router of the group ever comes up.
TEST_P(GroupLayoutTest, OneApplySubscribesBothKindsThroughOnePort)
{
    const LayoutRow& row = GetParam();
    const framework::ObjectHandle subscribing = m_fx.Port(static_cast<size_t>(row.subscribing - 1))->GetObjectHandle();
    EXPECT_EQ(Apply(m_fx.Project()),
              (Subscriptions{{subscribing, "ngc_1.RequestStatsNotification"},
                             {subscribing, "ngc_1.RequestStateNotification"}}));
    EXPECT_TRUE(Logged("user.kelvane", framework::LOG_FATAL).empty());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(H().GetSubscribingPort(*m_fx.Port(i)), subscribing) << i;

    EXPECT_EQ(NotifyFrom(*m_fx.Port(static_cast<size_t>(row.subscribing - 1)), m_configs), 2u);
    for (const CTestRouterConfig* config : m_configs)
        EXPECT_EQ(config->GetUpdatesForTest(), (std::vector<std::vector<uint16_t>>{{1}})) << config->GetName();
    ASSERT_EQ(m_rec.calls.size(), 1u);
    EXPECT_EQ(m_rec.calls[0].results.NgcResultVec.at(0).bgpResults.size(), m_configs.size());
}

INSTANTIATE_TEST_SUITE_P(Layouts, GroupLayoutTest,
                         ::testing::Values(LayoutRow{"InPortOrder", {1, 2, 3}, 1},
                                           LayoutRow{"ReversePortOrder", {3, 2, 1}, 3},
                                           LayoutRow{"FirstPortWithoutConfiguration", {2, 3}, 2}),
                         RowName);

// Catches what is kept per port growing with every port deleted and made
// again: a project edited for a long time would hold an entry per port it
// ever had.
TEST_F(GroupApplyTest, WhatIsKeptPerPortStaysWithTheLivePorts)
{
    Apply(m_fx.Project());
    const size_t kept = kelvane::CProtocolAsyncResultsHandlerForTest::PortEntryCount();
    for (int round = 0; round < 5; ++round) {
        core::CPort* port = m_fx.Ports().back();
        port->MarkDelete();
        framework::CScriptable::PurgeDeleted();
        core::CPort* again = m_fx.AddPort("Port 3", "//10.0.0.1/1/3");
        m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.AddRouter(again, "Router 3c"), "RC 3");
        Apply(m_fx.Project());
        EXPECT_EQ(kelvane::CProtocolAsyncResultsHandlerForTest::PortEntryCount(), kept) << round;
    }
}

// ---- A group whose subscribing port is deleted ------------------------------

struct DeletionRow {
    const char* name;
    /// Freed as well, not only marked deleted.
    bool purged;
};

class DeletedSubscriberTest : public GroupApplyTest, public ::testing::WithParamInterface<DeletionRow> {};

// Catches a group whose state and statistics subscriptions went with the
// deleted port that made them, and were never made again: the group's flags
// are unchanged, so the next apply sent nothing, and its other ports'
// configurations got no state and no statistics, without a line saying why.
TEST_P(DeletedSubscriberTest, NextApplySubscribesTheGroupThroughALivePort)
{
    const framework::ObjectHandle first = A()->GetObjectHandle();
    EXPECT_EQ(Apply(m_fx.Project()),
              (Subscriptions{{first, "ngc_1.RequestStatsNotification"}, {first, "ngc_1.RequestStateNotification"}}))
        << "the group is subscribed through its first port";
    A()->MarkDelete();
    if (GetParam().purged)
        framework::CScriptable::PurgeDeleted();
    framework::BLLLoggerFactoryForTest::ClearCaptured();

    const framework::ObjectHandle second = m_fx.Port(1)->GetObjectHandle();
    EXPECT_EQ(Apply(m_fx.Project()),
              (Subscriptions{{second, "ngc_1.RequestStatsNotification"}, {second, "ngc_1.RequestStateNotification"}}))
        << "once each, through the group's next port";
    EXPECT_EQ(H().GetSubscribingPort(*m_fx.Port(2)), second);
    const std::vector<std::string> info = Logged(kCategory, framework::LOG_INFO);
    for (const char* kind : {"stats", "state"})
        EXPECT_NE(std::find(info.begin(), info.end(),
                            std::string("Port group Port Group 1 subscribed anew for protocol ") + kind +
                                " notification through Port 2: the port that made its subscription is deleted; "
                                "request flag 1"),
                  info.end())
            << kind;

    const std::vector<CTestRouterConfig*> others(m_configs.begin() + 1, m_configs.end());
    EXPECT_EQ(NotifyFrom(*m_fx.Port(1), others), 2u);
    for (const CTestRouterConfig* config : others)
        EXPECT_EQ(config->GetUpdatesForTest(), (std::vector<std::vector<uint16_t>>{{1}})) << config->GetName();
    ASSERT_EQ(m_rec.calls.size(), 1u);
    EXPECT_EQ(m_rec.calls[0].results.NgcResultVec.at(0).bgpResults.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Deletions, DeletedSubscriberTest,
                         ::testing::Values(DeletionRow{"Gone", true}, DeletionRow{"MarkedDeleted", false}), RowName);

} // namespace
} // namespace zel::test
