/*
 * Defines the sequenceable Advertise Protocol command. Its run passes the protocol handle list to
 * RunProtocolHook together with CProtocolConfig::AdvertiseProtocol and the text used when no
 * protocol config is found.
 */
#include "control/ProtocolAdvertiseCommand.h"

#include "control/ProtocolHookRunner.h"
#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

// The single input property takes any number of protocol handles, including none.
constexpr PropRow s_props[] = {
    {.id = CProtocolAdvertiseCommand::PROP_PROTOCOL_LIST, .name = "ProtocolList", .type = PT::Handle, .def = "0",
     .category = "input",
     .displayName = "Protocol Handle List", .minOccurs = 0, .maxOccurs = UNBOUNDED, .notify = Notify::None},
};

constexpr ClassDef s_def{
    .cls = {.idlMapped = "na",
            .displayName = "Advertise Protocol", .sequenceable = true, .requireApplyToIL = true,
            .commandDescription = "Advertises routes.", .commandCategory = "Routing"},
    .props = s_props,
};

} // namespace

// Registers the command's meta class, derived from CCommand, from s_def.
KELVANE_DEFINE_META_CLASS(CProtocolAdvertiseCommand, framework::CCommand, s_def)

void CProtocolAdvertiseCommand::DoRun()
{
    RunProtocolHook(*this, GetProtocolList(), "Advertise Protocol", &core::CProtocolConfig::AdvertiseProtocol,
                    "Protocol Config not found while issuing advertising router command.");
}

} // namespace zel::kelvane
