// The MPLS results handler: the apply's label subscription of the ports, the
// interval it takes over, and the label notifications.
#include "mpls/MplsResultsHandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MplsTestSupport.h"
#include "RowName.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "core/RpcManager.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcSimulator.h"
#include "core/RpcTransport.h"
#include "framework/Exceptions.h"
#include "framework/LoggerForTest.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

constexpr const char* REQUEST = "ngc_1.RequestLabeledNiNotification";
constexpr const char* MODE = "ngc_1.SetLabelResolutionMode";
using Names = std::vector<std::string>;

Names Sent(const core::CPort& port)
{
    return core::CRpcManagerForTest::GetRequestNames(port);
}

/// Through the scripted transport, so that requests can fail.
class MplsResultsHandlerTest : public MplsTest {
protected:
    MplsResultsHandlerTest() : MplsTest(Transport()) {}
    static ProjectFixture::Options Transport()
    {
        ProjectFixture::Options o;
        o.simulation = false;
        return o;
    }
    bool Apply() { return core::ApplyContext::ApplyProject(m_fx.Project()); }
    std::vector<molbus::Message> Requests(const core::CPort& port) const
    {
        return core::CRpcManagerForTest::GetRequests(port);
    }
};

struct SubscriptionRow {
    const char* name;
    bool online;
    bool deleted;
    bool routers;
    const char* failingRequest; ///< fails once, at the first apply
    Names firstApply;
    Names secondApply;
    Names thirdApply;
    size_t registrations;
    size_t warnings;
    bool registrationFails = false; ///< the port's, once, at the first apply
};

void PrintTo(const SubscriptionRow& r, std::ostream* os) { *os << r.name; }

const SubscriptionRow s_subscriptionRows[] = {
    {"OnlinePortWithRouters", true, false, true, nullptr, {REQUEST, MODE}, {}, {}, 1, 0},
    {"OfflinePort", false, false, true, nullptr, {}, {}, {}, 0, 0},
    {"DeletedPort", true, true, true, nullptr, {}, {}, {}, 0, 0},
    {"PortWithoutRouters", true, false, false, nullptr, {}, {}, {}, 0, 0},
    // The callback stays registered; the next apply asks again without a second registration.
    {"RequestFails", true, false, true, REQUEST, {REQUEST}, {REQUEST, MODE}, {}, 1, 1},
    // The mode is sent again at the next apply, then the port is done.
    {"ModeFails", true, false, true, MODE, {REQUEST, MODE}, {MODE}, {}, 1, 1},
    // Nothing is asked of a port whose callback is not in place; the next apply registers it.
    {"RegistrationFails", true, false, true, nullptr, {}, {REQUEST, MODE}, {}, 1, 1, true},
};

class ApplySubscriptionTest : public MplsResultsHandlerTest,
                              public ::testing::WithParamInterface<SubscriptionRow> {};

// Catches a port subscribed although offline, deleted or without routers, a
// port subscribed twice, a registration made twice, a failed registration,
// request or mode that is never tried again, and a port asked to send
// although its registration failed.
TEST_P(ApplySubscriptionTest, SendsWhatEachPortStillLacks)
{
    const SubscriptionRow& row = GetParam();
    core::CPort* port = m_fx.AddPort("Port 3", "//10.0.0.1/1/3", row.online);
    if (row.routers)
        m_fx.AddRouter(port, "Router 3");
    if (row.deleted)
        port->SetObjectState(STATE_DELETED);
    if (row.failingRequest)
        core::CRpcTransport::Instance().SetReplyCallbackForTest(
            row.failingRequest, [count = 0](const core::CPort& p, const molbus::Message&, molbus::Message&) mutable {
                return p.GetName() == "Port 3" && count++ == 0 ? core::CRpcManager::RPC_ERR_FAILED
                                                                : core::CRpcManager::RPC_OK;
            });
    core::CRpcManager& rpc = core::CRpcManager::Instance();
    if (row.registrationFails)
        core::CRpcManagerForTest::FailRegistrations(*port, 1);
    LogCaptureForTest log;
    size_t sentBefore = 0;
    for (const Names* expected : {&row.firstApply, &row.secondApply, &row.thirdApply}) {
        ASSERT_TRUE(Apply());
        const Names sent = Sent(*port);
        EXPECT_EQ(Names(sent.begin() + static_cast<std::ptrdiff_t>(sentBefore), sent.end()), *expected);
        sentBefore = sent.size();
    }
    // The fixture's two ports and this one.
    EXPECT_EQ(rpc.GetRegistrationCount(), 2 + row.registrations);
    EXPECT_EQ(log.Texts("vorsand.kelvane.mpls", LOG_WARN).size(), row.warnings);
    if (row.registrationFails) {
        EXPECT_EQ(log.Texts("vorsand.kelvane.mpls", LOG_WARN),
                  Names{"Failed to register for InterfaceLabelNotification from port //10.0.0.1/1/3"});
    }
}

INSTANTIATE_TEST_SUITE_P(Ports, ApplySubscriptionTest, ::testing::ValuesIn(s_subscriptionRows), zel::test::RowName);


// Catches a second apply that subscribes a port again instead of logging it.
TEST_F(MplsResultsHandlerTest, SecondApplyLogsEachPortAlreadyRegistered)
{
    ASSERT_TRUE(Apply());
    LogCaptureForTest log;
    ASSERT_TRUE(Apply());
    EXPECT_EQ(log.Texts("vorsand.kelvane.mpls", LOG_DEBUG),
              (Names{"OnApply Mpls result handler", "Already registered for port: //10.0.0.1/1/1",
                     "Already registered for port: //10.0.0.1/1/2"}));
}

// Catches a callback registered only after the daemon was asked to send: a
// notification sent at once would be lost.
TEST_F(MplsResultsHandlerTest, NotificationSentWhileSubscribingIsNotLost)
{
    core::CMplsIf* mplsIf = AddMplsIf(Rc(0));
    const molbus::Message notification = LabelMessage({LabelRecord(mplsIf->GetObjectHandle(), 4, 0, true)});
    core::CRpcTransport::Instance().SetReplyCallbackForTest(
        REQUEST, [&notification](const core::CPort& port, const molbus::Message&, molbus::Message&) {
            core::CRpcTransport::Instance().PushNotificationForTest(port, notification);
            return core::CRpcManager::RPC_OK;
        });
    ASSERT_TRUE(Apply());
    EXPECT_TRUE(mplsIf->GetInterfaceBound());
    uint32_t totalIf, resolvedIf, totalLabels, resolvedLabels;
    EXPECT_TRUE(Map().CheckInterfacesResolved(totalIf, resolvedIf, totalLabels, resolvedLabels));
    EXPECT_EQ(resolvedLabels, 4u);
}

// Catches an interval taken over without AllowApply, AllowApply left on, and a
// mode not read from the configuration.
TEST_F(MplsResultsHandlerTest, AllowApplyHandsTheIntervalOverOnce)
{
    TakeInterval(5);
    EXPECT_FALSE(Config().GetAllowApply());
    EXPECT_EQ(CMplsResultsHandler::Instance().GetMplsNotificationInterval(), 5u);

    Config().SetSubscriptionInterval(9);
    ASSERT_TRUE(Apply());
    EXPECT_EQ(CMplsResultsHandler::Instance().GetMplsNotificationInterval(), 5u);

    Config().SetLabelResolutionMode(CLabelBindingGlobalConfig::PER_PORT_LABEL_RESOLUTION);
    core::CPort* port = m_fx.AddPort("Port 3", "//10.0.0.1/1/3");
    m_fx.AddRouter(port, "Router 3");
    Config().SetAllowApply(true);
    ASSERT_TRUE(Apply());
    EXPECT_EQ(CMplsResultsHandler::Instance().GetMplsNotificationInterval(), 9u);
    const auto sent = Requests(*port);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].to_string(), "ngc_1.RequestLabeledNiNotification/0 1{id:u16=1,interval:u16=9000}");
    EXPECT_EQ(sent[1].to_string(), "ngc_1.SetLabelResolutionMode/0 1{labelResolutionMode:string=\"PER_PORT\"}");
    TakeInterval(5);
}

// Catches an interval above 65 s wrapping in the u16 of milliseconds: it is
// clamped to 65535 ms, with a Warn line.
TEST_F(MplsResultsHandlerTest, IntervalAboveTheU16OfMillisecondsIsClamped)
{
    const struct {
        uint16_t seconds;
        uint16_t sentMs;
        size_t warnings;
    } rows[] = {{1, 1000, 0}, {65, 65000, 0}, {66, 65535, 1}, {3600, 65535, 1}};
    for (const auto& row : rows) {
        core::CPort* port = m_fx.AddPort("Port " + std::to_string(row.seconds));
        m_fx.AddRouter(port, "Router");
        LogCaptureForTest log;
        TakeInterval(row.seconds);
        const auto sent = Requests(*port);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].get_member_uint16(molbus::Message::BODY, "interval"), row.sentMs) << row.seconds;
        EXPECT_EQ(log.Texts("vorsand.kelvane.mpls", LOG_WARN).size(), row.warnings) << row.seconds;
    }
    EXPECT_EQ(CMplsResultsHandler::Instance().GetMplsNotificationInterval(), 3600u);
    TakeInterval(5);
}

// Catches an apply that goes on without the project's label-binding configuration.
TEST_F(MplsResultsHandlerTest, ProjectWithoutTheConfigurationFailsBeforeSending)
{
    Config().MarkDelete();
    try {
        Apply();
        FAIL() << "no error";
    } catch (const CZelLogicError& e) {
        EXPECT_NE(std::string(e.what()).find("Label Binding Global Config not found while writing config."),
                  std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Expression: glbCfg"), std::string::npos);
    }
    EXPECT_TRUE(core::CRpcManagerForTest::GetSent().empty());
}

// Catches a project stand-in without its label-binding configuration, or
// with the wrong defaults.
TEST(LabelBindingGlobalConfig, EveryNewProjectCarriesOneWithItsDefaults)
{
    ProjectFixture fx;
    ScriptableVec configs;
    fx.Project().GetObjects(configs, CLabelBindingGlobalConfig::CLASS_ID);
    ASSERT_EQ(configs.size(), 1u);
    const auto& config = dynamic_cast<const CLabelBindingGlobalConfig&>(*configs[0]);
    EXPECT_EQ(config.GetSubscriptionInterval(), 5u);
    EXPECT_EQ(config.GetLabelResolutionMode(), CLabelBindingGlobalConfig::PER_SESSION_LABEL_RESOLUTION);
    EXPECT_TRUE(config.GetAllowApply());
}

// Catches a range validator that refuses a bound or accepts a value beyond it.
TEST(LabelBindingGlobalConfig, SubscriptionIntervalAcceptsOneTo3600)
{
    ProjectFixture fx;
    auto* config = fx.Project().GetObjectT<CLabelBindingGlobalConfig>();
    ASSERT_NE(config, nullptr);
    for (uint16_t ok : {1, 3600}) {
        EXPECT_NO_THROW(config->SetSubscriptionInterval(ok));
        EXPECT_EQ(config->GetSubscriptionInterval(), ok);
    }
    for (uint16_t bad : {0, 3601})
        EXPECT_THROW(config->SetSubscriptionInterval(bad), CZelInvalidArgument) << bad;
    EXPECT_EQ(config->GetSubscriptionInterval(), 3600u);
}

// Catches a meta class whose names or ids differ from what a host that
// cannot include the class finds them by, or a mode that takes the daemon's
// words ("PER_PORT") in place of the enumeration's names.
TEST(LabelBindingGlobalConfig, AHostSetsItByMetaNameAndPropertyName)
{
    ProjectFixture fx;
    const CMetaClass* meta = CMetaClassManager::Instance().GetClass("LabelBindingGlobalConfig");
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetClassId(), 0x06005000u);
    CScriptable* config = fx.Project().GetObject(meta->GetClassId());
    ASSERT_NE(config, nullptr);
    auto id = [&](const char* name) {
        const CMetaProperty* property = meta->FindProperty(name);
        return property ? property->GetPropertyId() : PropId{0};
    };
    EXPECT_EQ(id("SubscriptionInterval"), 0x06005002u);
    EXPECT_EQ(id("LabelResolutionMode"), 0x06005003u);
    EXPECT_EQ(id("AllowApply"), 0x06005004u);
    const PropId mode = id("LabelResolutionMode");
    auto& typed = static_cast<CLabelBindingGlobalConfig&>(*config);

    // The daemon's words are refused, the enumeration's names taken.
    for (const char* daemonWord : {"PER_PORT", "PER_SESSION"})
        EXPECT_THROW(config->Set(mode, std::string(daemonWord)), CZelInvalidArgument) << daemonWord;
    EXPECT_EQ(typed.GetLabelResolutionMode(), CLabelBindingGlobalConfig::PER_SESSION_LABEL_RESOLUTION);
    config->Set(mode, std::string("PER_PORT_LABEL_RESOLUTION"));
    EXPECT_EQ(typed.GetLabelResolutionMode(), CLabelBindingGlobalConfig::PER_PORT_LABEL_RESOLUTION);
}

class LabelNotificationTest : public MplsTest {
protected:
    void Deliver(const molbus::Message& msg)
    {
        molbus::Message copy = msg;
        CMplsResultsHandler::Instance().MplsResultsHandler(0, &copy, nullptr);
    }
};

// Catches a notification that misses the map, the interface's state or bound
// flag, or stops at a handle the map does not hold.
TEST_F(LabelNotificationTest, UpdatesTheMapAndEachInterface)
{
    core::CMplsIf* resolved = AddMplsIf(Rc(0));
    core::CMplsIf* pending = AddMplsIf(Rc(1));
    auto* outside = framework::CScriptableCreator().CreateT<core::CMplsIf>(m_fx.Router(0));
    outside->SetLabelResolveState(1);
    const uint32_t router = m_fx.Router(0)->GetObjectHandle();

    LogCaptureForTest log;
    Deliver(LabelMessage({LabelRecord(resolved->GetObjectHandle(), 10, 0, true),
                          LabelRecord(router, 1, 1, true),
                          LabelRecord(pending->GetObjectHandle(), 10, 1, false),
                          LabelRecord(outside->GetObjectHandle(), 2, 0, true)}));

    EXPECT_EQ(resolved->GetLabelResolveState(), 0u);
    EXPECT_TRUE(resolved->GetInterfaceBound());
    EXPECT_EQ(pending->GetLabelResolveState(), 3u);
    EXPECT_FALSE(pending->GetInterfaceBound());
    // Not in the map, still an MPLS interface: its state and flag are set.
    EXPECT_EQ(outside->GetLabelResolveState(), 0u);
    EXPECT_TRUE(outside->GetInterfaceBound());
    const std::string r = std::to_string(router);
    const std::string o = std::to_string(outside->GetObjectHandle());
    EXPECT_EQ(log.Texts("vorsand.kelvane.mpls", LOG_WARN),
              (Names{"Invalid interface handle " + r + " received from NGC binder",
                     "Invalid mpls interface handle " + r + " received from NGC binder",
                     "Invalid interface handle " + o + " received from NGC binder"}));

    uint32_t totalIf, resolvedIf, totalLabels, resolvedLabels;
    EXPECT_FALSE(Map().CheckInterfacesResolved(totalIf, resolvedIf, totalLabels, resolvedLabels));
    EXPECT_EQ(std::vector<uint32_t>({totalIf, resolvedIf, totalLabels, resolvedLabels}),
              std::vector<uint32_t>({2, 1, 20, 19}));
}

// Catches a notification that gives an interface its bound flag after the
// change delegates of its label-resolve state deleted it, or its router (the
// virtual call reaches freed memory once they are freed), and one that stops
// at it instead of serving the records after it.
TEST_F(LabelNotificationTest, InterfaceDeletedByItsStateDelegatesGetsNoBoundFlag)
{
    const struct {
        const char* name;
        bool router;
        bool free;
    } rows[] = {
        {"interface marked deleted", false, false},
        {"interface freed", false, true},
        {"router marked deleted", true, false},
        {"router freed", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        core::CRouter* router = m_fx.AddRouter(m_fx.Port(0), row.name);
        core::CMplsIf* doomed = AddMplsIf(m_fx.AddProtocolConfig<CTestRouterConfig>(router));
        doomed->SetLabelResolveState(1);
        core::CMplsIf* next = AddMplsIf(Rc(1));
        next->SetLabelResolveState(1);
        next->SetInterfaceBound(false);
        struct Deleter {
            void OnModified(CScriptable*, PropId)
            {
                framework::RemoveObjectForTest(victim, framework::RemovalOfForTest(free));
            }
            ObjectHandle victim;
            bool free;
        } deleter{(row.router ? static_cast<CScriptable*>(router) : doomed)->GetObjectHandle(), row.free};
        doomed->RegisterPropertyChangeDelegate(core::CMplsIf::PROP_LABEL_RESOLVE_STATE,
                                               OnModifiedDelegate(fastdelegate::MakeDelegate(&deleter, &Deleter::OnModified)));
        const uint32_t handle = doomed->GetObjectHandle();

        LogCaptureForTest log;
        Deliver(LabelMessage({LabelRecord(handle, 2, 0, true), LabelRecord(next->GetObjectHandle(), 2, 0, true)}));

        if (!row.free) {
            EXPECT_TRUE(doomed->IsDeleted());
            EXPECT_FALSE(doomed->GetInterfaceBound());
        }
        EXPECT_EQ(next->GetLabelResolveState(), 0u);
        EXPECT_TRUE(next->GetInterfaceBound());
        EXPECT_THAT(log.Texts("vorsand.kelvane.mpls", LOG_DEBUG),
                    ::testing::Contains("Mpls interface " + std::to_string(handle) +
                                        " was deleted while its label-resolve state was set; its bound flag is not "
                                        "set"));
        CScriptable::PurgeDeleted();
    }
}

// Catches a null message or one of another name that is read as label records.
TEST_F(LabelNotificationTest, IgnoresNullAndForeignMessages)
{
    core::CMplsIf* mplsIf = AddMplsIf(Rc(0));
    molbus::Message foreign = LabelMessage({LabelRecord(mplsIf->GetObjectHandle(), 1, 0, true)});
    foreign.set_request_name("ngc_1.StateNotification");
    LogCaptureForTest log;
    CMplsResultsHandler::Instance().MplsResultsHandler(0, nullptr, nullptr);
    Deliver(foreign);
    EXPECT_FALSE(mplsIf->GetInterfaceBound());
    EXPECT_EQ(log.Texts("vorsand.kelvane.mpls", LOG_ERROR),
              (Names{"Invalid Mpls notification message",
                     "Expected: ngc_1.InterfaceLabelNotification, received: ngc_1.StateNotification"}));
}

} // namespace
} // namespace zel::kelvane::test
