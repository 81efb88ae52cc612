/*
 * Defines the sequenceable Establish Protocol command. Its run passes the protocol handle list to
 * RunProtocolHook together with CProtocolConfig::EstablishProtocol and the text used when no
 * protocol config is found.
 */
#include "control/ProtocolEstablishCommand.h"

#include "control/ProtocolHookRunner.h"
#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

// The single input property takes zero or more protocol handles, with a default of "0".
constexpr PropRow s_props[] = {
    {.id = CProtocolEstablishCommand::PROP_PROTOCOL_LIST, .name = "ProtocolList", .type = PT::Handle, .def = "0",
     .category = "input",
     .displayName = "Protocol Handle List", .minOccurs = 0, .maxOccurs = UNBOUNDED, .notify = Notify::None},
};

constexpr ClassDef s_def{
    .cls = {.idlMapped = "na",
            .displayName = "Establish Protocol", .sequenceable = true, .requireApplyToIL = true,
            .commandDescription = "Establishes Protocol without sending advertisments.", .commandCategory = "Routing"},
    .props = s_props,
};

} // namespace

// Registers the command's meta class, derived from CCommand, from s_def.
KELVANE_DEFINE_META_CLASS(CProtocolEstablishCommand, framework::CCommand, s_def)

void CProtocolEstablishCommand::DoRun()
{
    RunProtocolHook(*this, GetProtocolList(), "Establish Protocol", &core::CProtocolConfig::EstablishProtocol,
                    "Protocol Config not found while issuing establish router command.");
}

} // namespace zel::kelvane
