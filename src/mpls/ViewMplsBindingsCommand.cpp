/*
 * Defines a command that shows the MPLS labels bound on one interface. It finds the interface's
 * router configuration through the interface map, asks that configuration's port synchronously for
 * the interface's labels, and checks that exactly one record came back, for the same interface.
 * The output is the map's text summary of the interface, a dashed separator, and the labels, ten
 * per line, each followed by a marker that is "?" when the label is flagged unresolved. Every
 * failure goes through Fail, which sets the status and throws.
 */
#include "mpls/ViewMplsBindingsCommand.h"

#include <sstream>
#include <vector>

#include "core/MplsIf.h"
#include "core/Port.h"
#include "core/RpcManager.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "framework/Exceptions.h"
#include "ilmsg/Requests.h"
#include "ilmsg/StatsNotifications.h"
#include "model/RouterConfig.h"
#include "molbus/Message.h"
#include "mpls/MplsInterfaceMapHandler.h"
#include "mpls/MplsInterfacePort.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane.mpls");

// The label value is the word's low 24 bits; the bit named unresolved adds a "?" after the number.
constexpr uint32_t LABEL_VALUE_MASK = 0x00FFFFFF;
constexpr uint32_t LABEL_UNRESOLVED_BIT = 0x40000000;
constexpr size_t LABELS_PER_LINE = 10;
constexpr const char* SEPARATOR = "\n---------------------------------------------------\n";

constexpr PropRow s_props[] = {
    {.id = CViewMplsBindingsCommand::PROP_PROTOCOL, .name = "Protocol", .type = PT::Handle, .def = "0",
     .displayName = "Interface Handle", .description = "Routing interface whose MPLS label bindings are to be viewed."},
    {.id = CViewMplsBindingsCommand::PROP_LABELS, .name = "Labels", .type = PT::String, .def = "",
     .category = "output", .displayName = "Labels List", .isReadOnly = true, .notify = Notify::Instant,
     .description = "List of the MPLS bound labels."},
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CViewMplsBindingsCommand, framework::CCommand, s_def)

void CViewMplsBindingsCommand::Fail(const std::string& status)
{
    SetStatus(status);
    // The thrown text is empty, so the reason is found in the status only.
    throw framework::CCommandErrorException("");
}

void CViewMplsBindingsCommand::DoRun()
{
    const uint32_t handle = GetProtocol();
    CMplsInterfaceMapHandler& map = CMplsInterfaceMapHandler::Instance();
    // A lambda, so the same checks can run again after the calls below. Because Fail throws, the
    // cast is reached only for a bound CRouterConfig.
    const auto boundSession = [&]() -> const CRouterConfig& {
        if (!FindObject<core::CMplsIf>(handle))
            Fail("Invalid interface handle " + std::to_string(handle));
        const framework::CScriptable* session = map.FindSession(handle);
        if (!session || !session->IsTypeOf(CRouterConfig::CLASS_ID))
            Fail("Interface handle " + std::to_string(handle) + " not bound");
        return *static_cast<const CRouterConfig*>(session);
    };
    const core::CPort& port = GetMplsInterfacePort(boundSession());

    molbus::Message request;
    molbus::Message reply;
    ngc_1_bll::EncodeGetInterfaceLabels(request, std::vector<unsigned>{handle}, true);
    if (core::CRpcManager::Instance().SendSyncMessage(port, request, reply, 0) < 0 ||
        reply.get_msg_type() != molbus::Message::REPLY)
        Fail("View bindings messaging error");
    std::vector<ngc_1_bll::LabelInfo_t> records;
    ngc_1_bll::DecodeLabelInfo(reply, records);
    // Any record count other than one fails, including zero.
    if (records.size() != 1)
        Fail("View bindings " + std::to_string(records.size()) + " interfaces received");

    const ngc_1_bll::LabelInfo_t& record = records.front();
    if (record.interfaceId != handle)
        Fail("View bindings received interface " + std::to_string(record.interfaceId) + " for interface " +
             std::to_string(handle));
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "--Interface-- " << record.interfaceId);
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "    " << record.labels.size() << " labels");
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Retrieving " << record.labels.size() << " mpls labels for upload");

    // The answer and the protocol's FEC text of the summary may take the
    // interface or its session: the view then fails as a view of them does.
    boundSession();
    std::string summary;
    map.RetrieveMplsInterfaceInfo(record.interfaceId, summary);
    boundSession();
    std::ostringstream text;
    text << summary << SEPARATOR;
    size_t k = 0;
    for (uint32_t word : record.labels) {
        // For example, a word with the unresolved bit set and low bits 17 prints "17? ", while a
        // resolved one prints "17" followed by two blanks.
        text << (word & LABEL_VALUE_MASK) << ((word & LABEL_UNRESOLVED_BIT) ? "?" : " ") << " ";
        // k counts the labels written, so a newline follows the 10th, the 20th and so on; the last
        // line may be short, with no newline after it.
        if (++k % LABELS_PER_LINE == 0)
            text << "\n";
    }
    SetLabels(text.str());
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Retrieving mpls labels for upload: done");
    SetStatus("View Mpls Bindings command is successful");
}

} // namespace zel::kelvane
