/*
 * Marks the start and end of a routing flap, with a singleton reached through Instance. Each mark
 * writes one event message of a fixed type and level to the current project and logs the same text
 * at debug level. The command argument is ignored.
 */
#include "frame/CommandMarkerHelper.h"

#include <string>

#include "frame/FileLogger.h"
#include "framework/EventMessage.h"
#include "framework/Scriptable.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane.marker");

constexpr int FLAP_EVENT_LEVEL = 20000;

void Mark(const char* flapName, const char* lastWord)
{
    // For example, flap "F1" gives "Event F1 Begins", and a null name gives "Event  Begins" with
    // two spaces.
    const std::string text = std::string("Event ") + (flapName ? flapName : "") + " " + lastWord;
    framework::CEventMessageManager::Instance().Write(
        framework::CProject::GetCurrentActiveInstance(),
        framework::EventMessageType("WaitForRoutingEventsCommand.RoutingFlapEvent"), text, FLAP_EVENT_LEVEL);
    KELVANE_LOG(s_log, framework::LOG_DEBUG, text);
}

} // namespace

CCommandMarkerHelper& CCommandMarkerHelper::Instance()
{
    // A local class: the constructor and destructor are protected.
    struct Instance : CCommandMarkerHelper {};
    // A function-local static, built on first call and shared by every later call.
    static Instance instance;
    return instance;
}

void CCommandMarkerHelper::MarkFlapBegin(framework::CCommand*, const char* flapName)
{
    Mark(flapName, "Begins");
}

void CCommandMarkerHelper::MarkFlapEnd(framework::CCommand*, const char* flapName)
{
    Mark(flapName, "Ends");
}

} // namespace zel::kelvane
