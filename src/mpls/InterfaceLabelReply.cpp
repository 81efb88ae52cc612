/*
 * Decodes the label reply for one interface and formats a label word for display.
 */
#include "mpls/InterfaceLabelReply.h"

#include <vector>

namespace zel::kelvane {

EnumLabelReply ReadInterfaceLabelReply(const molbus::Message& reply, std::uint32_t interfaceId,
                                       ngc_1_bll::LabelInfo_t& entry)
{
    if (reply.get_msg_type() != molbus::Message::REPLY)
        return EnumLabelReply::WRONG_TYPE;
    std::vector<ngc_1_bll::LabelInfo_t> entries;
    ngc_1_bll::DecodeLabelInfo(reply, entries);
    // Zero entries and several entries are both reported as WRONG_COUNT, and entry is left
    // untouched in either case.
    if (entries.size() != 1)
        return EnumLabelReply::WRONG_COUNT;
    entry = std::move(entries.front());
    return entry.interfaceId == interfaceId ? EnumLabelReply::OK : EnumLabelReply::WRONG_ID;
}

std::string FormatLabelWord(std::uint32_t word)
{
    std::string text = std::to_string(word & ~LABEL_UNRESOLVED_BIT);
    if (word & LABEL_UNRESOLVED_BIT)
        text += "??";
    return text;
}

} // namespace zel::kelvane
