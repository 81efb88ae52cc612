#pragma once

// A small project on the test-object model stand-in, for tests of every layer.
//
//   zel::test::ProjectFixture fx;            // project, group, 2 online ports, a router and a config on each
//   fx.Port(0), fx.Router(1), fx.Config(0)  // the built objects
//   fx.AddPort("Port 3"); fx.AddRouter(port, "R3"); fx.AddProtocolConfig<MyConfig>(router);
//
// Construction and destruction reset the shared stand-in state (virtual clock,
// event messages, RPC registrations and log, simulator delegates, transport
// scripts, user prompts), so each test starts clean. Simulation mode is on
// unless Options::simulation is false; it is switched off again at the end.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/ProtocolConfig.h"
#include "core/ResultHelper.h"
#include "core/ResultHelperForTest.h"
#include "core/Router.h"
#include "core/RpcManager.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcSimulator.h"
#include "core/RpcTransport.h"
#include "core/VpnSiteInfo.h"
#include "core/VpnSiteInfoForTest.h"
#include "framework/CallOutForTest.h"
#include "framework/Command.h"
#include "framework/CommandForTest.h"
#include "framework/EventMessage.h"
#include "framework/EventMessageForTest.h"
#include "framework/PlatformMeta.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"

namespace zel::test {

/// A protocol configuration for tests: counts establish and advertise calls.
class CTestProtocolConfig : public core::CProtocolConfig {
public:
    static constexpr framework::ClassId CLASS_ID = 0x0FF01000;

    static const framework::CMetaClass& GetMetaClassStatic()
    {
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "TestProtocolConfig", &core::CProtocolConfig::GetMetaClassStatic(),
            &framework::CreatePlatformObject<CTestProtocolConfig>, &framework::DestroyPlatformObject, {});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

    bool EstablishProtocol() override
    {
        ++m_establishCount;
        return true;
    }
    bool AdvertiseProtocol() override
    {
        ++m_advertiseCount;
        return true;
    }

    int m_establishCount = 0;
    int m_advertiseCount = 0;

protected:
    ZEL_PLATFORM_CREATABLE;
    CTestProtocolConfig() = default;
};

/// Resets the shared state of the framework and test-object model stand-ins.
inline void ResetPlatformForTest()
{
    framework::CTaskManagerForTest::Reset();
    framework::CCallOutForTest::OnCallOut(0, nullptr);
    framework::CEventMessageManagerForTest::Clear();
    framework::CActiveEventForTest::Reset();
    core::CRpcManagerForTest::Reset();
    core::CRpcSimulatorForTest::Reset();
    core::CRpcTransport::Instance().ResetForTest();
    core::CVpnSiteInfoForTest::ClearDirtyCalls();
    core::CResultHelperForTest::Reset();
}

class ProjectFixture {
public:
    struct Options {
        bool simulation = true;
        int ports = 2;
        bool online = true;
        bool routers = true;
        bool configs = true;
    };

    ProjectFixture() : ProjectFixture(Options{}) {}
    explicit ProjectFixture(const Options& options)
    {
        ResetPlatformForTest();
        framework::CZelSystem::Instance().SetInSimulationMode(options.simulation);
        framework::CScriptableCreator creator;
        m_project = creator.CreateT<framework::CProject>();
        m_project->SetName("Project 1");
        m_project->MakeActive();
        m_group = creator.CreateT<core::CPhysicalPortGroup>(m_project);
        m_group->SetName("Port Group 1");
        for (int i = 0; i < options.ports; ++i) {
            const std::string n = std::to_string(i + 1);
            core::CPort* port = AddPort("Port " + n, "//10.0.0.1/1/" + n, options.online);
            if (!options.routers)
                continue;
            core::CRouter* router = AddRouter(port, "Router " + n);
            if (options.configs)
                AddProtocolConfig<CTestProtocolConfig>(router, "Config " + n);
        }
    }
    ProjectFixture(const ProjectFixture&) = delete;
    ProjectFixture& operator=(const ProjectFixture&) = delete;

    ~ProjectFixture()
    {
        if (!m_project->IsDeleted())
            m_project->MarkDelete();
        framework::CScriptable::PurgeDeleted();
        ResetPlatformForTest();
        framework::CZelSystem::Instance().SetInSimulationMode(false);
    }

    framework::CProject& Project() const { return *m_project; }
    core::CPhysicalPortGroup& Group() const { return *m_group; }
    core::CPort* Port(size_t i) const { return m_ports.at(i); }
    core::CRouter* Router(size_t i) const { return m_routers.at(i); }
    CTestProtocolConfig* Config(size_t i) const { return m_configs.at(i); }
    const std::vector<core::CPort*>& Ports() const { return m_ports; }

    /// A port of the project, of class Port, with its physical port in `group`
    /// (the fixture's group by default).
    template <class Port = core::CPort>
    core::CPort* AddPort(const std::string& name, const std::string& location = "//10.0.0.1/1/9", bool online = true,
                         core::CPhysicalPortGroup* group = nullptr)
    {
        framework::CScriptableCreator creator;
        core::CPort* port = creator.CreateT<Port>(m_project);
        port->SetName(name);
        port->SetLocation(location);
        port->SetOnline(online);
        auto* physical = creator.CreateT<core::CPhysicalPort>(group ? group : m_group);
        physical->SetName(name + " physical");
        physical->AddObject(*port, framework::RelationType(core::REL_PHYSICAL_PORT));
        m_ports.push_back(port);
        return port;
    }

    /// A new port group of the project.
    core::CPhysicalPortGroup* AddPortGroup(const std::string& name)
    {
        auto* group = framework::CScriptableCreator().CreateT<core::CPhysicalPortGroup>(m_project);
        group->SetName(name);
        return group;
    }

    /// A router of the project affiliated with the port.
    core::CRouter* AddRouter(core::CPort* port, const std::string& name)
    {
        auto* router = framework::CScriptableCreator().CreateT<core::CRouter>(m_project);
        router->SetName(name);
        if (port)
            router->AddObject(*port, framework::RelationType(core::REL_AFFILIATED_PORT));
        m_routers.push_back(router);
        return router;
    }

    /// A protocol configuration of class T under `parent` (a router or a port).
    template <class T = CTestProtocolConfig>
    T* AddProtocolConfig(framework::CScriptable* parent, const std::string& name = "")
    {
        T::GetMetaClassStatic();
        T* config = framework::CScriptableCreator().CreateT<T>(parent);
        if (!name.empty())
            config->SetName(name);
        if constexpr (std::is_same_v<T, CTestProtocolConfig>)
            m_configs.push_back(config);
        return config;
    }

private:
    framework::CProject* m_project = nullptr;
    core::CPhysicalPortGroup* m_group = nullptr;
    std::vector<core::CPort*> m_ports;
    std::vector<core::CRouter*> m_routers;
    std::vector<CTestProtocolConfig*> m_configs;
};

/// A gtest fixture that holds a default ProjectFixture.
class ProjectTest : public ::testing::Test {
protected:
    ProjectFixture m_fx;
};

} // namespace zel::test
