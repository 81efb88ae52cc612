#pragma once

// Statistics notifications of the five interfaces, the ngc_1 label
// notification, and the bundle that carries one statistics notification to
// the result delegates. Records are declared once each (see WireCodec.h).
//
// Every decoder refills its output vector from the body array of the
// message, in element order, and checks neither the request name nor the
// message type. Records the vector already holds are read over in place,
// every member, so nothing of what they held stays. A missing or mistyped member, or an address of the
// wrong width, raises the message library's exception and leaves the output
// vector empty. The Encode functions build the same form, for the simulator
// and for tests.

#include "frame/Export.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/WireCodec.h"

#include "molbus/Message.h"
#include "molbus/Struct.h"

#include <cstdint>
#include <vector>

namespace zel::kelvane {

namespace ngc_1_bll {

/// The element of "ngc_1.StatsNotification".
#define KELVANE_MEMBERS_NgcStatsNotification_t(M)                                                            \
    M(bgpResults, wire::StructArray<kelvane_1_bll::BgpResults_t>)                                            \
    M(isisResults, wire::StructArray<kelvane_1_bll::IsisResults_t>)                                          \
    M(rsvpResults, wire::StructArray<kelvane_1_bll::RsvpResults_t>)                                          \
    M(rsvpLspResults, wire::StructArray<kelvane_1_bll::RsvpLspResults_t>)                                    \
    M(ripResults, wire::StructArray<kelvane_1_bll::RipResults_t>)                                            \
    M(ospfv2Results, wire::StructArray<kelvane_1_bll::Ospfv2Results_t>)                                      \
    M(ospfv3Results, wire::StructArray<kelvane_1_bll::Ospfv3Results_t>)                                      \
    M(ldpResults, wire::StructArray<kelvane_1_bll::LdpResults_t>)                                            \
    M(ldpLspResults, wire::StructArray<kelvane_1_bll::LdpLspResults_t>)                                      \
    M(deletedObjects, wire::StructArray<kelvane_1_bll::DeletedObject_t>)
KELVANE_RECORD(NgcStatsNotification_t, KELVANE_MEMBERS_NgcStatsNotification_t)

/// The label state of one MPLS interface; labels are label words in array order.
#define KELVANE_MEMBERS_LabelInfo_t(M)                                                                       \
    M(interfaceId, wire::U32)                                                                                \
    M(totalNumLabels, wire::U32)                                                                             \
    M(numUnresolvedLabels, wire::U32)                                                                        \
    M(interfaceBound, wire::Bool)                                                                            \
    M(labels, wire::Array<std::uint32_t>)
KELVANE_RECORD(LabelInfo_t, KELVANE_MEMBERS_LabelInfo_t)

KELVANE_EXPORT void ReadNgcStatsNotification(const molbus::Tm_struct& s, NgcStatsNotification_t& record);
KELVANE_EXPORT void ReadLabelInfo(const molbus::Tm_struct& s, LabelInfo_t& record);
KELVANE_EXPORT void DecodeStatsNotification(const molbus::Message& msg, std::vector<NgcStatsNotification_t>& out);
/// Serves "ngc_1.InterfaceLabelNotification" and the GetInterfaceLabels
/// reply. A message without the array "labelInfo" (no interface to report)
/// yields an empty vector; any other fault raises and leaves it empty.
KELVANE_EXPORT void DecodeLabelInfo(const molbus::Message& msg, std::vector<LabelInfo_t>& out);

KELVANE_EXPORT void EncodeStatsNotification(molbus::Message& msg, const std::vector<NgcStatsNotification_t>& in);
/// msgType 0 builds the notification, 1 the GetInterfaceLabels reply.
KELVANE_EXPORT void EncodeLabelInfo(molbus::Message& msg, int msgType, const std::vector<LabelInfo_t>& in);

} // namespace ngc_1_bll

namespace ngs_1_bll {

/// The element of "ngs_1.StatsNotification": LACP and MSTP side by side.
#define KELVANE_MEMBERS_NgsStatsNotification_t(M)                                                            \
    M(lacpResults, wire::StructArray<kelvane_1_bll::LacpResults_t>)                                          \
    M(mstpResults, wire::StructArray<kelvane_1_bll::MstpResults_t>)
KELVANE_RECORD(NgsStatsNotification_t, KELVANE_MEMBERS_NgsStatsNotification_t)

KELVANE_EXPORT void ReadNgsStatsNotification(const molbus::Tm_struct& s, NgsStatsNotification_t& record);
KELVANE_EXPORT void DecodeStatsNotification(const molbus::Message& msg, std::vector<NgsStatsNotification_t>& out);
KELVANE_EXPORT void EncodeStatsNotification(molbus::Message& msg, const std::vector<NgsStatsNotification_t>& in);

} // namespace ngs_1_bll

namespace BFD_1_bll {

/// The element of "BFD_1.StatsNotification".
#define KELVANE_MEMBERS_BfdStatsNotification_t(M)                                                            \
    M(bfdRouterResults, wire::StructArray<kelvane_1_bll::BfdRouterResults_t>)                                \
    M(bfdIpv4SessionResults, wire::StructArray<kelvane_1_bll::BfdIpv4SessionResults_t>)                     \
    M(bfdIpv6SessionResults, wire::StructArray<kelvane_1_bll::BfdIpv6SessionResults_t>)                     \
    M(deletedObjects, wire::StructArray<kelvane_1_bll::DeletedObject_t>)
KELVANE_RECORD(BfdStatsNotification_t, KELVANE_MEMBERS_BfdStatsNotification_t)

KELVANE_EXPORT void ReadBfdStatsNotification(const molbus::Tm_struct& s, BfdStatsNotification_t& record);
KELVANE_EXPORT void DecodeStatsNotification(const molbus::Message& msg, std::vector<BfdStatsNotification_t>& out);
KELVANE_EXPORT void EncodeStatsNotification(molbus::Message& msg, const std::vector<BfdStatsNotification_t>& in);

} // namespace BFD_1_bll

namespace STP_1_bll {

/// The elements of "STP_1.StatsNotification" are MSTP records themselves.
KELVANE_EXPORT void DecodeStatsNotification(const molbus::Message& msg,
                                            std::vector<kelvane_1_bll::MstpResults_t>& out);
KELVANE_EXPORT void EncodeStatsNotification(molbus::Message& msg, const std::vector<kelvane_1_bll::MstpResults_t>& in);

} // namespace STP_1_bll

namespace PIM_1_bll {

KELVANE_EXPORT void DecodeStatsNotification(const molbus::Message& msg,
                                            std::vector<kelvane_1_bll::PimResults_t>& out);
KELVANE_EXPORT void EncodeStatsNotification(molbus::Message& msg, const std::vector<kelvane_1_bll::PimResults_t>& in);

} // namespace PIM_1_bll

/// One statistics notification for the result delegates; the statistics
/// path fills exactly one of the five vectors. Copies are deep.
struct ProtocolResultVecStruct {
    std::vector<BFD_1_bll::BfdStatsNotification_t> BfdResultVec;
    std::vector<ngc_1_bll::NgcStatsNotification_t> NgcResultVec;
    std::vector<ngs_1_bll::NgsStatsNotification_t> NgsResultVec;
    std::vector<kelvane_1_bll::PimResults_t> PimResultVec;
    std::vector<kelvane_1_bll::MstpResults_t> StpResultVec;

    bool operator==(const ProtocolResultVecStruct&) const = default;
};

} // namespace zel::kelvane
