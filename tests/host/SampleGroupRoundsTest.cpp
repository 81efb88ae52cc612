// A project that changes between applies, through the loaded sample as a
// host drives it: a port group of three ports whose first, middle and last
// port are deleted and made again, with their routers and configurations,
// round after round; each round starts the simulated daemons on the project
// as it is, applies, establishes, waits for the routers and asks for
// statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "LoadedSample.h"
#include "PortDeletionForTest.h"
#include "ProjectFixture.h"
#include "RowName.h"
#include "core/ApplyContext.h"
#include "core/RpcManager.h"
#include "framework/Command.h"
#include "framework/Logger.h"
#include "framework/MetaClass.h"
#include "framework/ScriptableForTest.h"
#include "molbus/Array.h"
#include "molbus/Struct.h"

namespace zel::host {
namespace {

const framework::CMetaClass& Meta(const char* name)
{
    const framework::CMetaClass* meta = framework::CMetaClassManager::Instance().GetClass(name);
    if (!meta)
        throw std::runtime_error(std::string("no class ") + name + " is registered");
    return *meta;
}

framework::PropId Prop(const framework::CMetaClass& meta, const char* name)
{
    const framework::CMetaProperty* property = meta.FindProperty(name);
    if (!property)
        throw std::runtime_error(meta.GetName() + " has no property " + name);
    return property->GetPropertyId();
}

/// Counts the BGP records of each statistics notification sent from the
/// ports it listens on, beside the plug-in's own subscription.
class CStatisticsSpy {
public:
    void Listen(const core::CPort& port)
    {
        int id = 0;
        core::CRpcManager::Instance().RegisterForNotification(
            port, "ngc_1.StatsNotification",
            core::RpcMessageDelegate(fastdelegate::MakeDelegate(this, &CStatisticsSpy::OnStats)), nullptr, &id);
    }
    /// The records of each notification since the last call.
    std::vector<size_t> Take() { return std::exchange(m_records, {}); }

private:
    void OnStats(unsigned short, molbus::Message* msg, void*)
    {
        const molbus::Tm_value* sections = msg->find_member(molbus::Message::BODY, "StatsNotification");
        size_t records = 0;
        if (sections) {
            const molbus::Tm_array& array = sections->as_array();
            for (size_t i = 0; i < array.size(); ++i)
                records += array.get_struct(i).get_member_array("bgpResults").size();
        }
        m_records.push_back(records);
    }

    std::vector<size_t> m_records;
};

/// While it lives, the log goes to it alone: it keeps the Warn, Error and
/// Fatal lines of the categories that speak of lost notifications and
/// failed registrations, and nothing of the rest, which a long run would
/// fill the test's output with.
class CTroubleLog {
public:
    CTroubleLog()
    {
        framework::BLLLoggerFactory::GetInstance()->SetSink(
            [this](const framework::LogRecord& record) {
                if (record.level >= framework::LOG_ERROR)
                    m_lines.push_back(record.category + ": " + record.text);
            },
            [](const std::string& category) {
                return category == "user.kelvane" || category == "vorsand.kelvane" ||
                       category == "vorsand.common.kelvane";
            });
    }
    ~CTroubleLog() { framework::BLLLoggerFactory::GetInstance()->SetSink(nullptr); }
    CTroubleLog(const CTroubleLog&) = delete;
    CTroubleLog& operator=(const CTroubleLog&) = delete;

    std::vector<std::string> Take() { return std::exchange(m_lines, {}); }

private:
    std::vector<std::string> m_lines;
};

struct RoundsRow {
    const char* name;
    /// The routers are made for the ports in reverse order.
    bool reverse;
    /// A port without configurations comes first in the group.
    bool bareFirstPort;
};

void PrintTo(const RoundsRow& row, std::ostream* os)
{
    *os << row.name;
}

constexpr size_t PORTS = 3;
constexpr size_t ROUTERS_PER_PORT = 2;

class SampleGroupRoundsTest : public ::testing::TestWithParam<RoundsRow> {
protected:
    SampleGroupRoundsTest()
    {
        if (GetParam().bareFirstPort)
            m_spy.Listen(*m_fx.AddPort("Port 0", "//10.0.0.1/1/10"));
        std::vector<core::CPort*> ports;
        for (size_t p = 1; p <= PORTS; ++p)
            ports.push_back(AddPort(p));
        if (GetParam().reverse)
            std::reverse(ports.begin(), ports.end());
        for (core::CPort* port : ports)
            AddRouters(*port);
    }
    ~SampleGroupRoundsTest() override { m_sample.simulatorStop(); }

    core::CPort* AddPort(size_t n)
    {
        core::CPort* port = m_fx.AddPort("Port " + std::to_string(n), "//10.0.0.1/1/" + std::to_string(n));
        m_spy.Listen(*port);
        m_portNumber[port->GetObjectHandle()] = n;
        return port;
    }
    void AddRouters(core::CPort& port)
    {
        const std::string n = std::to_string(m_portNumber.at(port.GetObjectHandle()));
        for (size_t r = 1; r <= ROUTERS_PER_PORT; ++r) {
            core::CRouter* router = m_fx.AddRouter(&port, "Router " + n + "." + std::to_string(r));
            framework::CScriptable* config = framework::CScriptableCreator().Create(m_configClass.GetClassId(), router);
            config->SetName("Bgp " + n + "." + std::to_string(r));
            m_configs.push_back(config->GetObjectHandle());
        }
    }

    /// The group's configured ports in project order.
    std::vector<core::CPort*> ConfiguredPorts() const
    {
        framework::ScriptableVec ports;
        m_fx.Project().GetObjects(ports, core::CPort::CLASS_ID);
        std::vector<core::CPort*> configured;
        for (framework::CScriptable* port : ports)
            if (!port->IsDeleted() && m_portNumber.count(port->GetObjectHandle()))
                configured.push_back(static_cast<core::CPort*>(port));
        return configured;
    }

    /// Deletes and frees the port of the position among the configured ports,
    /// with its physical port and routers, and makes a port of its name again with new ones.
    void Replace(size_t position)
    {
        core::CPort* port = ConfiguredPorts().at(position);
        const size_t n = m_portNumber.at(port->GetObjectHandle());
        m_portNumber.erase(port->GetObjectHandle());
        test::DeletePortWithItsRouters(*port);
        AddRouters(*AddPort(n));
    }

    /// Runs a command of the meta name, its list property given the handles; false when it fails.
    bool Run(const char* metaName, const char* listName, const std::vector<framework::ObjectHandle>& handles)
    {
        auto* command = static_cast<framework::CCommand*>(
            framework::CScriptableCreator().Create(Meta(metaName).GetClassId(), &m_fx.Project()));
        if (listName) {
            auto& list = command->GetCollection<uint32_t>(Prop(command->GetMetaClass(), listName));
            for (framework::ObjectHandle handle : handles)
                list.Add(handle);
        }
        bool ok = true;
        try {
            command->Execute();
            ok = command->GetState() == framework::CCommand::STATE_COMPLETED;
            if (!ok)
                ADD_FAILURE() << metaName << ": " << command->GetStatus();
        } catch (const std::exception& e) {
            ADD_FAILURE() << metaName << ": " << e.what();
            ok = false;
        }
        command->MarkDelete();
        framework::CScriptable::PurgeDeleted();
        return ok;
    }

    std::vector<framework::ObjectHandle> LiveConfigs()
    {
        std::erase_if(m_configs, [](framework::ObjectHandle h) {
            const framework::CScriptable* config = framework::CHandleRegistry::Instance().Find(h);
            return !config || config->IsDeleted();
        });
        return m_configs;
    }

    /// The number of statistics notifications each configuration's results have taken.
    uint32_t Updates(framework::ObjectHandle config) const
    {
        const framework::CScriptable* results =
            framework::CHandleRegistry::Instance().Find(config)->GetObject(m_resultsClass.GetClassId());
        return results ? results->GetU32(Prop(m_resultsClass, "UpdateCount")) : 0;
    }

    CLoadedSample& m_sample = CLoadedSample::Instance();
    CTroubleLog m_trouble;
    test::ProjectFixture m_fx{test::ProjectFixture::Options{.ports = 0}};
    const framework::CMetaClass& m_configClass = Meta("SampleRouterConfig");
    const framework::CMetaClass& m_resultsClass = Meta("SampleRouterResults");
    std::map<framework::ObjectHandle, size_t> m_portNumber;
    std::vector<framework::ObjectHandle> m_configs;
    CStatisticsSpy m_spy;
};

// Catches a group whose statistics are lost after an ordinary edit: the
// subscriptions went through one port and the daemons sent from another (no
// statistics at all with routers made in reverse port order, none after the
// group's first port was made again, no router up when the first port has
// no configuration), and simulated daemons that keep every configuration
// they ever saw (each notification carrying a record per deleted one, the
// rounds growing without end).
TEST_P(SampleGroupRoundsTest, EveryLiveConfigurationGetsItsStatisticsInEveryRound)
{
    constexpr size_t ROUNDS = 600;
    const size_t configs = PORTS * ROUTERS_PER_PORT;
    size_t objects = 0;
    size_t registrations = 0;
    for (size_t round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round != 0)
            Replace(round % PORTS);
        ASSERT_EQ(m_sample.simulatorStart(m_fx.Project().GetObjectHandle()), 0);
        size_t keptConfigs = 0;
        size_t keptPorts = 0;
        ASSERT_EQ(m_sample.simulatorEntries(&keptConfigs, &keptPorts), 0);
        ASSERT_EQ(keptConfigs, configs);
        ASSERT_EQ(keptPorts, PORTS + (GetParam().bareFirstPort ? 1 : 0));
        ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
        const std::vector<framework::ObjectHandle> live = LiveConfigs();
        ASSERT_EQ(live.size(), configs);
        ASSERT_TRUE(Run("ProtocolEstablishCommand", "ProtocolList", live));
        ASSERT_TRUE(Run("WaitForRouterStateCommand", nullptr, {}));
        std::map<framework::ObjectHandle, uint32_t> before;
        for (framework::ObjectHandle config : live)
            before[config] = Updates(config);
        m_spy.Take();
        ASSERT_EQ(m_sample.simulatorSendStats(), 0);
        ASSERT_EQ(m_spy.Take(), std::vector<size_t>(PORTS, ROUTERS_PER_PORT)) << "records per notification";
        for (framework::ObjectHandle config : live)
            ASSERT_EQ(Updates(config), before[config] + 1) << "configuration " << config;
        ASSERT_EQ(m_trouble.Take(), std::vector<std::string>{});
        if (round == 1) {
            objects = framework::CHandleRegistryForTest::Count();
            registrations = core::CRpcManager::Instance().GetRegistrationCount();
        }
        if (round > 1) {
            ASSERT_EQ(framework::CHandleRegistryForTest::Count(), objects) << "live objects";
            ASSERT_EQ(core::CRpcManager::Instance().GetRegistrationCount(), registrations)
                << "notification registrations";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SampleGroupRoundsTest,
                         ::testing::Values(RoundsRow{"InPortOrder", false, false},
                                           RoundsRow{"ReversePortOrder", true, false},
                                           RoundsRow{"FirstPortWithoutConfiguration", false, true}),
                         test::RowName);

} // namespace
} // namespace zel::host
