/*
 * Tests how CRoutingEventMessageHandler registers with the result handler singleton, which ports
 * it subscribes, which module name a configuration's daemon index selects, how a published batch
 * of log entries becomes event messages, and how handles are parsed from text. The fixture puts
 * router configurations under both routers and port 1, and a router one level under the first
 * configuration. Publish turns strings into one batch for HandlePublication. Written reads every
 * stored message back from the event message manager and resolves each handle through the handle
 * registry.
 */
#include "control/RoutingEventLogMessageHandler.h"

#include <gtest/gtest.h>

#include <memory>

#include "ProjectFixture.h"
#include "TestRouterConfig.h"
#include "core/EventMessageResultHandler.h"
#include "framework/EventMessage.h"
#include "framework/Logger.h"
#include "framework/LoggerForTest.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using core::LOGGINGAPI_2_bll::EventLogEntry_t;
using zel::test::CTestRouterConfig;

namespace {

// Type expected for entries that start with "Event:" or whose object cannot be found; such
// messages are written on the project.
constexpr const char* FLAP_TYPE = "WaitForRoutingEventsCommand.RoutingFlapEvent";

/// A router configuration under each router, one under port 1, and an object
/// two levels under router 1.
class EventLogTest : public zel::test::ProjectTest {
protected:
    // m_deep is parented by m_rc, so its entries are expected to be reported against RC 1 rather
    // than against itself.
    EventLogTest()
    {
        m_rc = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(0), "RC 1");
        m_rc2 = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(1), "RC 2");
        m_underPort = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Port(0), "RC on port");
        m_deep = CScriptableCreator().CreateT<core::CRouter>(m_rc);
        m_deep->SetName("Deep");
    }

    // Entries begin with this decimal handle followed by a colon.
    std::string Handle(const CScriptable* o) const { return std::to_string(o->GetObjectHandle()); }

    // Each string becomes the message of an otherwise default entry, and the whole vector goes to
    // the handler as one publication.
    void Publish(const std::vector<std::string>& texts)
    {
        std::vector<EventLogEntry_t> entries;
        for (const std::string& t : texts) {
            EventLogEntry_t entry;
            entry.message = t;
            entries.push_back(entry);
        }
        m_handler.HandlePublication(entries);
    }

    /// (object name, type, text) of every event message written.
    std::vector<std::tuple<std::string, std::string, std::string>> Written() const
    {
        std::vector<std::tuple<std::string, std::string, std::string>> out;
        // Messages come back in the manager's stored order; a handle the registry no longer knows
        // shows as "?" so the message still appears in the comparison.
        for (const EventMessageRecord& m : CEventMessageManager::Instance().GetMessages()) {
            const CScriptable* o = CHandleRegistry::Instance().Find(m.objectHandle);
            EXPECT_EQ(m.level, 20000);
            out.emplace_back(o ? o->GetName() : "?", m.type, m.text);
        }
        return out;
    }

    CRoutingEventMessageHandler m_handler;
    CTestRouterConfig* m_rc;
    CTestRouterConfig* m_rc2;
    CTestRouterConfig* m_underPort;
    core::CRouter* m_deep;
};

} // namespace

// handlers is a reference, so each count after constructing or resetting the second handler sees
// the live list.
TEST_F(EventLogTest, RegistersOnceAndUnregistersWhenDestroyed)
{
    const auto& handlers = core::CEventMessageResultHandler::Instance().GetHandlers();
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), &m_handler), 1);
    auto other = std::make_unique<CRoutingEventMessageHandler>();
    const core::CEventMessageHandler* address = other.get();
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), address), 1);
    EXPECT_EQ(other->GetDaemonIndex(), 0u);
    other.reset();
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), address), 0);
    EventMessageTypeVec types;
    m_handler.GetEventTypes(types);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].GetName(), "AllEvents");
    EXPECT_EQ(types[1].GetName(), "DefaultEvents");
}

// The last router configuration decides the module; only configurations'
// online ports are subscribed; an index past the five names no module, and
// the registry then subscribes nothing for the handler.
TEST_F(EventLogTest, PortsToSubscribeAndModule)
{
    // Configurations are passed in the order project, m_rc, port 1, m_rc2, so m_rc2 is last and
    // its index 3 selects "PIM_1".
    m_rc->SetDaemonIndexForTest(0);
    m_rc2->SetDaemonIndexForTest(3);
    m_fx.Port(1)->SetOnline(false);
    std::set<core::CPort*> ports;
    m_handler.GetPortsToSubscribe({{&m_fx.Project(), {}}, {m_rc, {}}, {m_fx.Port(0), {}}, {m_rc2, {}}}, ports, false);
    EXPECT_EQ(ports, std::set<core::CPort*>{m_fx.Port(0)});
    EXPECT_STREQ(m_handler.GetModuleName(), "PIM_1");

    // Indexes 0 to 4 name the five modules in order; 5 and 77 fall past the table and give no
    // name.
    const std::pair<uint32_t, const char*> modules[] = {{0, "ngc_1"}, {1, "STP_1"}, {2, "ngs_1"}, {3, "PIM_1"}, {4, "BFD_1"}, {5, nullptr}, {77, nullptr}};
    for (const auto& [index, module] : modules) {
        m_underPort->SetDaemonIndexForTest(index);
        ports.clear();
        m_handler.GetPortsToSubscribe({{m_underPort, {}}}, ports, true);
        // The port comes from the configuration's place under port 1, whatever its daemon index.
        EXPECT_EQ(ports, std::set<core::CPort*>{m_fx.Port(0)});
        if (module)
            EXPECT_STREQ(m_handler.GetModuleName(), module);
        else
            EXPECT_EQ(m_handler.GetModuleName(), nullptr);
    }

    m_rc->SetDaemonIndexForTest(9);
    core::CEventMessageResultHandler::Instance().UpdateSubscriptions({{m_rc, {}}});
    // Every subscription is checked so that none belongs to this handler.
    for (const auto& s : core::CEventMessageResultHandler::Instance().GetPortSubscriptions())
        EXPECT_NE(s.handler, &m_handler);
}

TEST_F(EventLogTest, ConfigurationWithoutAPortAsserts)
{
    // The router has no port above it, so its configuration cannot resolve a port and the handler
    // is expected to throw CZelLogicError.
    core::CRouter* lonely = m_fx.AddRouter(nullptr, "Lonely");
    CTestRouterConfig* rc = m_fx.AddProtocolConfig<CTestRouterConfig>(lonely, "RC lonely");
    std::set<core::CPort*> ports;
    try {
        m_handler.GetPortsToSubscribe({{rc, {}}}, ports, false);
        FAIL() << "no assertion";
    } catch (const CZelLogicError& e) {
        EXPECT_NE(std::string(e.what()).find("Port not found while subscribing for events Expression: port"), std::string::npos);
    }
}

TEST_F(EventLogTest, EntriesBecomeFlapAndObjectEvents)
{
    // Traced outcomes: "Event:" plus a configuration under a router is a flap with " on router
    // Router 1" appended; a bare handle gives AllEvents with " on port Port 1"; the deep router
    // maps to RC 1; an unknown handle or text without a colon writes nothing; "Event:" without a
    // handle keeps the text unchanged; trailing letters after the digits are ignored; a flap on a
    // configuration under a port gets no suffix.
    Publish({
        "Event:" + Handle(m_rc) + ":link down",
        Handle(m_rc) + ":link down",
        Handle(m_deep) + ":neighbour lost",
        Handle(m_underPort) + ":hello",
        "4000000000:nobody",
        "Event:nobody at all",
        "no colon here",
        Handle(m_rc) + "abc:trailing letters",
        "Event:" + Handle(m_underPort) + ":flap on a port",
    });
    using W = std::tuple<std::string, std::string, std::string>;
    EXPECT_EQ(Written(), (std::vector<W>{
                             {"Project 1", FLAP_TYPE, "link down on router Router 1"},
                             {"RC 1", "AllEvents", "link down on port Port 1"},
                             {"RC 1", "AllEvents", "neighbour lost on port Port 1"},
                             {"RC on port", "AllEvents", "hello on port Port 1"},
                             {"Project 1", FLAP_TYPE, "nobody at all"},
                             {"RC 1", "AllEvents", "trailing letters on port Port 1"},
                             {"Project 1", FLAP_TYPE, "flap on a port"},
                         }));
}

// Handles come from the daemons' text: overflow and junk read as no object,
// never as a wrapped or undefined value.
TEST(RoutingEventMessageHandler, ParseHandleIsChecked)
{
    // Leading spaces are skipped and parsing stops at the first non-digit; 4294967295 is the
    // largest accepted value, and one more yields 0, as does a minus sign.
    const std::pair<const char*, uint32_t> rows[] = {
        {"12", 12},          {"12abc", 12}, {"  7", 7}, {"abc", 0}, {"", 0}, {"Event", 0},
        {"4294967295", 4294967295u}, {"4294967296", 0}, {"99999999999999999999", 0}, {"-5", 0},
    };
    for (const auto& [text, handle] : rows)
        EXPECT_EQ(CRoutingEventMessageHandler::ParseHandle(text), handle) << text;
}

// An object without a parent skips its entry with a log line; the rest of
// the batch is still written.
TEST_F(EventLogTest, EntryWithoutParentIsSkipped)
{
    // Created without a parent, so both its plain and its "Event:" entry are expected to be
    // skipped with one warning each, which gives the two warnings checked below.
    CScriptable* orphan = CScriptableCreator().CreateT<core::CRouter>();
    orphan->SetName("Orphan");
    LogCaptureForTest capture;
    Publish({Handle(orphan) + ":lost", "Event:" + Handle(orphan) + ":lost too", Handle(m_rc2) + ":still here"});
    using W = std::tuple<std::string, std::string, std::string>;
    EXPECT_EQ(Written(), (std::vector<W>{{"RC 2", "AllEvents", "still here on port Port 2"}}));
    EXPECT_EQ(capture.Texts("vorsand.routing.kelvane", LOG_WARN).size(), 2u);
    orphan->MarkDelete();
}

} // namespace zel::kelvane::test
