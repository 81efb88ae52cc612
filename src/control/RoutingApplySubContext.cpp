#include "control/RoutingApplySubContext.h"

#include <exception>
#include <new>

#include "control/AsyncResultManager.h"
#include "control/ProtocolConfigHandler.h"
#include "core/Port.h"
#include "frame/FileLogger.h"

namespace zel::kelvane {
namespace {

CFileLogger s_userLog("user.kelvane");

/// Runs one step of a port's reconfiguration; an error is logged, never thrown.
template <class Step>
void RunPortStep(const core::CPort& port, const char* what, Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        KELVANE_LOG(s_userLog, framework::LOG_FATAL, what << " failed on port " << port.GetName() << ": " << e.what());
    } catch (...) {
        KELVANE_LOG(s_userLog, framework::LOG_FATAL, what << " failed on port " << port.GetName() << ".");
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
    for (core::CPort* port : GetPorts()) {
        if (!port)
            continue;
        // A failed subscription does not keep the stacks from being reconfigured.
        RunPortStep(*port, "Routing state registration", [&] { resultsHandler.RegisterStateResult(port); });
        RunPortStep(*port, "Routing daemon reconfiguration",
                    [&] { configHandler.ReconfigStack(port, CProtocolConfigHandler::ALL_STACKS); });
    }
    GetPorts().clear();
}

} // namespace zel::kelvane
