/*
 * Reads routing result records from molbus structs, with one named reader per record type, and
 * decodes or encodes the StateNotification message as an array of RoutingResult_t. Each reader is
 * a single call to ReadRecord for its record type. Decoding and encoding pass the same array
 * member name, StateNotification, so an encoded message and its decoding agree on it.
 */
#include "ilmsg/ResultRecords.h"

namespace zel::kelvane::kelvane_1_bll {

// clang-format off
void ReadRoutingResult(const molbus::Tm_struct& s, RoutingResult_t& record) { ReadRecord(s, record); }
// Each reader only forwards to ReadRecord, which is chosen by the record's type. A new record type
// would follow the same one-line pattern.
void ReadDeletedObject(const molbus::Tm_struct& s, DeletedObject_t& record) { ReadRecord(s, record); }
void ReadBgpResults(const molbus::Tm_struct& s, BgpResults_t& record) { ReadRecord(s, record); }
void ReadIsisResults(const molbus::Tm_struct& s, IsisResults_t& record) { ReadRecord(s, record); }
void ReadRsvpResults(const molbus::Tm_struct& s, RsvpResults_t& record) { ReadRecord(s, record); }
void ReadRsvpLspResults(const molbus::Tm_struct& s, RsvpLspResults_t& record) { ReadRecord(s, record); }
void ReadRipResults(const molbus::Tm_struct& s, RipResults_t& record) { ReadRecord(s, record); }
void ReadOspfv2Results(const molbus::Tm_struct& s, Ospfv2Results_t& record) { ReadRecord(s, record); }
void ReadOspfv3Results(const molbus::Tm_struct& s, Ospfv3Results_t& record) { ReadRecord(s, record); }
void ReadLdpResults(const molbus::Tm_struct& s, LdpResults_t& record) { ReadRecord(s, record); }
void ReadLdpLspResults(const molbus::Tm_struct& s, LdpLspResults_t& record) { ReadRecord(s, record); }
void ReadLacpResults(const molbus::Tm_struct& s, LacpResults_t& record) { ReadRecord(s, record); }
void ReadMstpResults(const molbus::Tm_struct& s, MstpResults_t& record) { ReadRecord(s, record); }
void ReadPimResults(const molbus::Tm_struct& s, PimResults_t& record) { ReadRecord(s, record); }
void ReadBfdRouterResults(const molbus::Tm_struct& s, BfdRouterResults_t& record) { ReadRecord(s, record); }
void ReadBfdSessionResults(const molbus::Tm_struct& s, BfdSessionResults_t& record) { ReadRecord(s, record); }
void ReadBfdIpv4SessionResults(const molbus::Tm_struct& s, BfdIpv4SessionResults_t& record) { ReadRecord(s, record); }
void ReadBfdIpv6SessionResults(const molbus::Tm_struct& s, BfdIpv6SessionResults_t& record) { ReadRecord(s, record); }
// clang-format on

void DecodeStateNotification(const molbus::Message& msg, std::vector<RoutingResult_t>& entries)
{
    // Only the bare name StateNotification is given here. The interface prefix that encoding adds
    // to the request name plays no part.
    DecodeRecordArray(msg, "StateNotification", entries);
}

void EncodeStateNotification(molbus::Message& msg, const std::string& iface,
                             const std::vector<RoutingResult_t>& entries)
{
    // The request is named after the interface plus .StateNotification and marked REQUEST. The
    // array goes under the bare member name that DecodeStateNotification passes.
    EncodeRecordArray(msg, iface + ".StateNotification", molbus::Message::REQUEST, "StateNotification", entries);
}

} // namespace zel::kelvane::kelvane_1_bll
