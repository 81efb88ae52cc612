#include "SampleControlApi.h"

#include <cstring>
#include <string>

#include "control/ProtocolAdvertiseCommand.h"
#include "control/ProtocolEstablishCommand.h"
#include "control/ResultsClearRoutingCommand.h"
#include "control/StartStopRoutingProtocol.h"
#include "control/WaitForRouterStateCommand.h"
#include "control/WaitForRoutingEventsCommand.h"
#include "frame/ClassList.h"

namespace zel::sample {
namespace {

/// The class's constant agrees with the class list, and its meta class (an
/// exported static of the library) carries the list's id and meta name.
template <class T>
bool Listed(framework::ClassId listedId)
{
    const framework::CMetaClass& meta = T::GetMetaClassStatic();
    const kelvane::ListedClass* row = kelvane::FindListedClass(T::CLASS_ID);
    return T::CLASS_ID == listedId && meta.GetClassId() == T::CLASS_ID && row &&
           std::strcmp(row->metaName, T::META_NAME) == 0 && meta.GetName() == T::META_NAME;
}

} // namespace

bool CheckControlApi()
{
    using namespace kelvane;
    const bool commands = Listed<CProtocolEstablishCommand>(KELVANE_ProtocolEstablishCommand) &&
                          Listed<CProtocolAdvertiseCommand>(KELVANE_ProtocolAdvertiseCommand) &&
                          Listed<CResultsClearRoutingCommand>(KELVANE_ResultsClearRoutingCommand) &&
                          Listed<CWaitForRouterStateCommand>(KELVANE_WaitForRouterStateCommand) &&
                          Listed<CWaitForRoutingEventsCommand>(KELVANE_WaitForRoutingEventsCommand);
    // The start/stop helper acts on the active project's ports when called;
    // here only its entry points must resolve (the plug-in is loaded with
    // every symbol bound at once).
    bool (*volatile startStop)(bool, std::string, uint32_t) = &CStartStopRoutingProtocol::StartStopRoutingProtocol;
    void (*volatile protosFromRouters)(uint32_t, framework::CollectionProperty<uint32_t>&, framework::ScriptableVec&) =
        &CStartStopRoutingProtocol::GetProtosFromRouters;
    return commands && startStop != nullptr && protosFromRouters != nullptr;
}

} // namespace zel::sample
