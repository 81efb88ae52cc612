#include "control/RoutingApplySubContext.h"

#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "control/AsyncResultManager.h"
#include "control/ProtocolConfigHandler.h"
#include "core/Port.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.routing.kelvane");
CFileLogger s_userLog("user.kelvane");

void LogPortStepFailure(const std::string& portName, const char* what, const char* error)
{
    KELVANE_LOG(s_userLog, framework::LOG_FATAL, what << " failed on port " << portName << ": " << error);
}

/// Runs one step of a port's reconfiguration; an error is logged, and the
/// next port is served. Running out of memory ends the apply instead, so that
/// its caller learns what failed; it is only logged when the sub-context ends
/// while another exception unwinds, as a throw would then end the program.
template <class Step>
void RunPortStep(const std::string& portName, const char* what, Step step)
{
    try {
        step();
    } catch (const std::bad_alloc& e) {
        if (std::uncaught_exceptions() == 0)
            throw;
        LogPortStepFailure(portName, what, e.what());
    } catch (const std::exception& e) {
        LogPortStepFailure(portName, what, e.what());
    } catch (...) {
        KELVANE_LOG(s_userLog, framework::LOG_FATAL, what << " failed on port " << portName << ".");
    }
}

} // namespace

core::ApplySubContext* RoutingApplySubContext::Create()
{
    return new (std::nothrow) RoutingApplySubContext();
}

RoutingApplySubContext::RoutingApplySubContext()
{
    CProtocolConfigHandler::Instance();
}

RoutingApplySubContext::~RoutingApplySubContext() noexcept(false)
{
    CProtocolConfigHandler& configHandler = CProtocolConfigHandler::Instance();
    CProtocolAsyncResultsHandler& resultsHandler = CProtocolAsyncResultsHandler::Instance();
    std::vector<std::pair<framework::ObjectHandle, std::string>> ports;
    for (const core::CPort* port : GetPorts())
        if (port)
            ports.emplace_back(port->GetObjectHandle(), port->GetName());
    GetPorts().clear();
    for (const auto& [handle, name] : ports) {
        core::CPort* port = FindLiveObject<core::CPort>(handle);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_WARN, "Port " << name << " was deleted before its reconfiguration, skipped");
            continue;
        }
        // A failed subscription does not keep the stacks from being reconfigured.
        RunPortStep(name, "Routing state registration", [&] { resultsHandler.RegisterStateResult(port); });
        // The daemons' answers to the subscription may have freed the port.
        port = FindLiveObject<core::CPort>(handle);
        if (!port) {
            KELVANE_LOG(s_log, framework::LOG_WARN,
                        "Port " << name << " was deleted during its state registration, not reconfigured");
            continue;
        }
        RunPortStep(name, "Routing daemon reconfiguration",
                    [&] { configHandler.ReconfigStack(port, CProtocolConfigHandler::ALL_STACKS); });
    }
    resultsHandler.ForgetGonePorts();
}

} // namespace zel::kelvane
