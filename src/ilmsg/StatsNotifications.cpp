/*
 * Encodes and decodes the statistics notifications of the ngc, ngs, BFD, STP and PIM stacks, plus
 * the ngc label information, as record arrays in molbus messages. Every stats encoder goes through
 * EncodeStats. It names the message after the stack's daemon interface with ".StatsNotification"
 * appended and stores the records under a member of that same name. Every stats decoder reads the
 * array back from that member. The Read functions fill one record from a struct through
 * ReadRecord.
 */
#include "ilmsg/StatsNotifications.h"

#include "ilmsg/DaemonInterfaces.h"

namespace zel::kelvane {

namespace {

// Serves both as the last part of the message name and as the name of the record array member.
constexpr const char* STATS = "StatsNotification";

template <class R> void EncodeStats(molbus::Message& msg, const char* iface, const std::vector<R>& in)
{
    // Stats notifications are always encoded as REQUEST messages. An interface name "X" gives the
    // message name "X.StatsNotification".
    EncodeRecordArray(msg, std::string(iface) + "." + STATS, molbus::Message::REQUEST, STATS, in);
}

} // namespace

namespace ngc_1_bll {

void ReadNgcStatsNotification(const molbus::Tm_struct& s, NgcStatsNotification_t& record) { ReadRecord(s, record); }

void ReadLabelInfo(const molbus::Tm_struct& s, LabelInfo_t& record) { ReadRecord(s, record); }

void DecodeStatsNotification(const molbus::Message& msg, std::vector<NgcStatsNotification_t>& out)
{
    DecodeRecordArray(msg, STATS, out);
}

void DecodeLabelInfo(const molbus::Message& msg, std::vector<LabelInfo_t>& out)
{
    // A message without a labelInfo member yields an empty vector rather than keeping whatever out
    // held before.
    if (msg.find_member(molbus::Message::BODY, "labelInfo") == nullptr) {
        out.clear();
        return;
    }
    DecodeRecordArray(msg, "labelInfo", out);
}

void EncodeStatsNotification(molbus::Message& msg, const std::vector<NgcStatsNotification_t>& in)
{
    EncodeStats(msg, DaemonInterfaceName(NGC_STACK), in);
}

void EncodeLabelInfo(molbus::Message& msg, int msgType, const std::vector<LabelInfo_t>& in)
{
    // A REPLY is named as the answer to GetInterfaceLabels, and any other type as an
    // InterfaceLabelNotification. The message type itself is passed on unchanged.
    const char* name = msgType == molbus::Message::REPLY ? "ngc_1.GetInterfaceLabels"
                                                         : "ngc_1.InterfaceLabelNotification";
    EncodeRecordArray(msg, name, msgType, "labelInfo", in);
}

} // namespace ngc_1_bll

namespace ngs_1_bll {

void ReadNgsStatsNotification(const molbus::Tm_struct& s, NgsStatsNotification_t& record) { ReadRecord(s, record); }

void DecodeStatsNotification(const molbus::Message& msg, std::vector<NgsStatsNotification_t>& out)
{
    DecodeRecordArray(msg, STATS, out);
}

void EncodeStatsNotification(molbus::Message& msg, const std::vector<NgsStatsNotification_t>& in)
{
    EncodeStats(msg, DaemonInterfaceName(NGS_STACK), in);
}

} // namespace ngs_1_bll

namespace BFD_1_bll {

void ReadBfdStatsNotification(const molbus::Tm_struct& s, BfdStatsNotification_t& record) { ReadRecord(s, record); }

void DecodeStatsNotification(const molbus::Message& msg, std::vector<BfdStatsNotification_t>& out)
{
    DecodeRecordArray(msg, STATS, out);
}

void EncodeStatsNotification(molbus::Message& msg, const std::vector<BfdStatsNotification_t>& in)
{
    EncodeStats(msg, DaemonInterfaceName(BFD_STACK), in);
}

} // namespace BFD_1_bll

namespace STP_1_bll {

void DecodeStatsNotification(const molbus::Message& msg, std::vector<kelvane_1_bll::MstpResults_t>& out)
{
    DecodeRecordArray(msg, STATS, out);
}

void EncodeStatsNotification(molbus::Message& msg, const std::vector<kelvane_1_bll::MstpResults_t>& in)
{
    EncodeStats(msg, DaemonInterfaceName(STP_STACK), in);
}

} // namespace STP_1_bll

namespace PIM_1_bll {

void DecodeStatsNotification(const molbus::Message& msg, std::vector<kelvane_1_bll::PimResults_t>& out)
{
    DecodeRecordArray(msg, STATS, out);
}

void EncodeStatsNotification(molbus::Message& msg, const std::vector<kelvane_1_bll::PimResults_t>& in)
{
    EncodeStats(msg, DaemonInterfaceName(PIM_STACK), in);
}

} // namespace PIM_1_bll

} // namespace zel::kelvane
