#include "SamplePlugin.h"

#include <exception>
#include <memory>
#include <new>

#include "SampleControlApi.h"
#include "SampleMplsBinder.h"
#include "SampleMplsInterfaces.h"
#include "SampleMplsTraffic.h"
#include "SampleProtocolSimulator.h"
#include "SampleResultDelegate.h"
#include "SampleRouterConfig.h"
#include "control/AsyncResultManager.h"
#include "control/KelILSimulator.h"
#include "control/ProtocolConfigHandler.h"
#include "core/ApplyContext.h"
#include "core/ApplyObjectHandler.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "frame/LiveObject.h"

namespace zel::sample {
namespace {

/// What the plug-in holds between its register and unregister calls.
class CSamplePlugin {
public:
    CSamplePlugin()
    {
        m_applyHandler.SetName("SampleRouterConfigApply");
        m_applyHandler.SetCategoryName("Sample");
        m_applyHandler.SetClassId(CSampleRouterConfig::CLASS_ID);
        m_applyHandler.SetApplyDelegate(core::ApplyObjectHandler::ApplyDelegate(this, &CSamplePlugin::OnApply));
        core::ApplyToILHandlerRegistry::Instance().RegisterOnApplyObjectHandler(&m_applyHandler);
        CSampleResultDelegate::Instance().Register();
        kelvane::CProtocolConfigHandler::Init();
    }

    CSampleProtocolSimulator& Simulator() { return m_simulator; }

private:
    /// Makes the port's state subscription due for the next "RoutingApply" and
    /// subscribes its group to the statistics; takes over the MPLS interfaces
    /// the configuration resolves.
    void OnApply(core::ApplyContext& context)
    {
        const framework::CScriptable* object = context.GetCurrentObject();
        if (!object)
            return;
        // By handle: the statistics subscription sends at once, and the
        // daemon's answer may delete the configuration or its router.
        const framework::ObjectHandle handle = object->GetObjectHandle();
        const CSampleRouterConfig* config = kelvane::FindLiveObject<CSampleRouterConfig>(handle);
        if (!config)
            return;
        if (core::CPort* port = config->GetPort()) {
            kelvane::CProtocolAsyncResultsHandler& handler = kelvane::CProtocolAsyncResultsHandler::Instance();
            const kelvane::Protocol& protocol = CSampleRouterConfig::PROTOCOL;
            handler.SetRegisterStateResult(protocol.bits, protocol.stack, port, true);
            handler.RegisterStatsResult(protocol.bits, protocol.stack, port, true);
        }
        CSampleRouterConfig* live = kelvane::FindLiveObject<CSampleRouterConfig>(handle);
        if (!live)
            return;
        live->TakeOverMplsInterfaces();
        context.AddProcessedObject(live, false);
    }

    core::ApplyObjectHandler m_applyHandler;
    CSampleProtocolSimulator m_simulator;
    CSampleMplsTraffic m_mplsTraffic;
    CSampleMplsBinder m_mplsBinder;
};

/// Created by register, destroyed by unregister: never at process exit,
/// when the registries it leaves may be gone already.
CSamplePlugin* s_plugin = nullptr;

/// Runs the body of a plain entry point, which lets no exception out: its
/// result, SAMPLE_OUT_OF_MEMORY when it runs out of memory, -1 for any other
/// failure.
template <class Body>
int Guarded(Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return SAMPLE_OUT_OF_MEMORY;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace
} // namespace zel::sample

using zel::sample::Guarded;
using zel::sample::s_plugin;

int SamplePluginRegister(void)
{
    if (!s_plugin)
        s_plugin = new zel::sample::CSamplePlugin();
    return zel::sample::CheckControlApi() ? 0 : 1;
}

int SamplePluginUnregister(void)
{
    delete s_plugin;
    s_plugin = nullptr;
    return 0;
}

int SampleCreateMplsInterfaces(uint32_t projectHandle)
{
    zel::framework::CProject* project = zel::kelvane::FindLiveObject<zel::framework::CProject>(projectHandle);
    if (!s_plugin || !project)
        return -1;
    return Guarded([project] { return static_cast<int>(zel::sample::CreateMplsInterfaces(*project)); });
}

int SampleSimulatorStart(uint32_t projectHandle)
{
    zel::framework::CProject* project = zel::kelvane::FindLiveObject<zel::framework::CProject>(projectHandle);
    if (!s_plugin || !project)
        return -1;
    return Guarded([project] {
        s_plugin->Simulator().Start(*project);
        return 0;
    });
}

int SampleSimulatorSendStats(void)
{
    if (!s_plugin || !s_plugin->Simulator().IsStarted())
        return -1;
    return Guarded([] {
        s_plugin->Simulator().SendStats();
        return 0;
    });
}

int SampleSimulatorEntries(size_t* configurations, size_t* ports)
{
    if (!s_plugin || !s_plugin->Simulator().IsStarted())
        return -1;
    if (configurations)
        *configurations = s_plugin->Simulator().GetRouterCount();
    if (ports)
        *ports = s_plugin->Simulator().GetPortCount();
    return 0;
}

int SampleSimulatorStop(void)
{
    if (!s_plugin)
        return -1;
    return Guarded([] {
        s_plugin->Simulator().Stop();
        return 0;
    });
}
