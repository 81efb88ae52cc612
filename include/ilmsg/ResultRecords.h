/*
 * Declares the routing-result records that the daemons send and gives one reader per record. Each
 * KELVANE_MEMBERS_ list sets a record's members in wire order, each with its wire type, and
 * KELVANE_RECORD builds the record type from that list. Every protocol record starts with a nested
 * RoutingResult_t. The two BFD session records start one level deeper, through
 * BfdSessionResults_t. The statistics notifications in StatsNotifications.h carry these records as
 * struct arrays and read them with the readers below. State notifications carry bare
 * RoutingResult_t entries, which DecodeStateNotification and EncodeStateNotification turn into a
 * vector and back.
 */
#pragma once

// The records that head and carry the daemons' routing results, declared
// once each (see WireCodec.h). Address members are fixed byte arrays.

#include "frame/Export.h"
#include "ilmsg/WireCodec.h"

#include "molbus/Message.h"
#include "molbus/Struct.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zel::kelvane::kelvane_1_bll {

/// The state entry of a state notification and the head of every result record.
#define KELVANE_MEMBERS_RoutingResult_t(M) \
    M(BllHandle, wire::U32) \
    M(SecondaryHandle, wire::U32) \
    M(States, wire::Array<std::uint16_t>)
// This is the common head. BllHandle and SecondaryHandle are u32 values, and States is a u16 array
// of any length. Every per-protocol record embeds it as its RoutingResult member, and the BFD
// sessions embed it through BfdSessionResults_t. A state notification carries only this head, so
// changing a member here changes the wire form of the state notification and of every result
// record together.
KELVANE_RECORD(RoutingResult_t, KELVANE_MEMBERS_RoutingResult_t)

/// A result object that a daemon has deleted.
#define KELVANE_MEMBERS_DeletedObject_t(M) \
    M(BlockId, wire::U32) \
    M(ParentIdList, wire::Array<std::uint32_t>)
KELVANE_RECORD(DeletedObject_t, KELVANE_MEMBERS_DeletedObject_t)

/// BGP; the daemon sends no RxWithdrawnUpdateCount.
#define KELVANE_MEMBERS_BgpResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(TxAdvertisedRouteCount, wire::U64) \
    M(RxAdvertisedRouteCount, wire::U64) \
    M(TxWithdrawnRouteCount, wire::U64) \
    M(RxWithdrawnRouteCount, wire::U64) \
    M(TxNotificationCount, wire::U64) \
    M(RxNotificationCount, wire::U64) \
    M(TxAdvertisedUpdateCount, wire::U64) \
    M(RxAdvertisedUpdateCount, wire::U64) \
    M(TxWithdrawnUpdateCount, wire::U64) \
    M(TxKeepAliveCount, wire::U64) \
    M(RxKeepAliveCount, wire::U64) \
    M(TxOpenCount, wire::U64) \
    M(RxOpenCount, wire::U64) \
    M(TxRouteRefreshCount, wire::U64) \
    M(RxRouteRefreshCount, wire::U64) \
    M(OutstandingRouteCount, wire::U64) \
    M(LastRxUpdateRouteCount, wire::U64) \
    M(TxNotifyCode, wire::U8) \
    M(TxNotifySubCode, wire::U8) \
    M(RxNotifyCode, wire::U8) \
    M(RxNotifySubCode, wire::U8)
KELVANE_RECORD(BgpResults_t, KELVANE_MEMBERS_BgpResults_t)

/// IS-IS.
#define KELVANE_MEMBERS_IsisResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(TxPtpHelloCount, wire::U64) \
    M(RxPtpHelloCount, wire::U64) \
    M(TxL1LanHelloCount, wire::U64) \
    M(RxL1LanHelloCount, wire::U64) \
    M(TxL1LspCount, wire::U64) \
    M(RxL1LspCount, wire::U64) \
    M(TxL1CsnpCount, wire::U64) \
    M(RxL1CsnpCount, wire::U64) \
    M(TxL1PsnpCount, wire::U64) \
    M(RxL1PsnpCount, wire::U64) \
    M(TxL2LanHelloCount, wire::U64) \
    M(RxL2LanHelloCount, wire::U64) \
    M(TxL2LspCount, wire::U64) \
    M(RxL2LspCount, wire::U64) \
    M(TxL2CsnpCount, wire::U64) \
    M(RxL2CsnpCount, wire::U64) \
    M(TxL2PsnpCount, wire::U64) \
    M(RxL2PsnpCount, wire::U64)
KELVANE_RECORD(IsisResults_t, KELVANE_MEMBERS_IsisResults_t)

/// RSVP.
#define KELVANE_MEMBERS_RsvpResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(EventInProgress, wire::U8) \
    M(TxPath, wire::U64) \
    M(RxPath, wire::U64) \
    M(TxReservation, wire::U64) \
    M(RxReservation, wire::U64) \
    M(TxPathError, wire::U64) \
    M(RxPathError, wire::U64) \
    M(TxReservationError, wire::U64) \
    M(RxReservationError, wire::U64) \
    M(TxReservationConfirmation, wire::U64) \
    M(RxReservationConfirmation, wire::U64) \
    M(TxPathTeardown, wire::U64) \
    M(RxPathTeardown, wire::U64) \
    M(TxReservationTeardown, wire::U64) \
    M(RxReservationTeardown, wire::U64) \
    M(LspUpCount, wire::U64) \
    M(LspDownCount, wire::U64) \
    M(LspConnectingCount, wire::U64) \
    M(MinLspSetupTime, wire::U64) \
    M(MaxLspSetupTime, wire::U64) \
    M(AvgLspSetupTime, wire::U64) \
    M(LastTxReservationErrorCode, wire::U8) \
    M(LastRxReservationErrorCode, wire::U8) \
    M(LastTxPathErrorCode, wire::U8) \
    M(LastRxPathErrorCode, wire::U8) \
    M(TxHello, wire::U64) \
    M(RxHello, wire::U64) \
    M(TxPathRecovery, wire::U64) \
    M(RxPathRecovery, wire::U64) \
    M(EgressLspUpCount, wire::U64) \
    M(Timestamp, wire::U64)
KELVANE_RECORD(RsvpResults_t, KELVANE_MEMBERS_RsvpResults_t)

/// RSVP LSP; the addresses are IPv4, 4 bytes.
#define KELVANE_MEMBERS_RsvpLspResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(TxReservationMsg, wire::U64) \
    M(RxReservationMsg, wire::U64) \
    M(RxPathMsg, wire::U64) \
    M(TxPathMsg, wire::U64) \
    M(DstIpAddr, wire::Address<4>) \
    M(SrcIpAddr, wire::Address<4>) \
    M(Label, wire::U32) \
    M(Direction, wire::U8) \
    M(LspId, wire::U16) \
    M(TunnelId, wire::U16) \
    M(ExtendedTunnelId, wire::Address<4>) \
    M(TunnelState, wire::U8) \
    M(Timestamp, wire::U64)
KELVANE_RECORD(RsvpLspResults_t, KELVANE_MEMBERS_RsvpLspResults_t)

/// RIP.
#define KELVANE_MEMBERS_RipResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(TxAdvertisedUpdateCount, wire::U64) \
    M(RxAdvertisedUpdateCount, wire::U64) \
    M(TxWithdrawnUpdateCount, wire::U64) \
    M(RxWithdrawnUpdateCount, wire::U64)
KELVANE_RECORD(RipResults_t, KELVANE_MEMBERS_RipResults_t)

/// OSPFv2.
#define KELVANE_MEMBERS_Ospfv2Results_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(TxHello, wire::U64) \
    M(RxHello, wire::U64) \
    M(TxDd, wire::U64) \
    M(RxDd, wire::U64) \
    M(TxRouterLsa, wire::U64) \
    M(RxRouterLsa, wire::U64) \
    M(TxNetworkLsa, wire::U64) \
    M(RxNetworkLsa, wire::U64) \
    M(TxSummaryLsa, wire::U64) \
    M(RxSummaryLsa, wire::U64) \
    M(TxAsbrSummaryLsa, wire::U64) \
    M(RxAsbrSummaryLsa, wire::U64) \
    M(TxAsExternalLsa, wire::U64) \
    M(RxAsExternalLsa, wire::U64) \
    M(TxNssaLsa, wire::U64) \
    M(RxNssaLsa, wire::U64) \
    M(TxAck, wire::U64) \
    M(RxAck, wire::U64) \
    M(TxRequest, wire::U64) \
    M(RxRequest, wire::U64) \
    M(TxUpdate, wire::U64) \
    M(RxUpdate, wire::U64) \
    M(TxTeLsa, wire::U64) \
    M(RxTeLsa, wire::U64)
KELVANE_RECORD(Ospfv2Results_t, KELVANE_MEMBERS_Ospfv2Results_t)

/// OSPFv3; received before sent in every pair but the NSSA pair.
#define KELVANE_MEMBERS_Ospfv3Results_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(RxHello, wire::U64) \
    M(TxHello, wire::U64) \
    M(RxDd, wire::U64) \
    M(TxDd, wire::U64) \
    M(RxRouterLsa, wire::U64) \
    M(TxRouterLsa, wire::U64) \
    M(RxNetworkLsa, wire::U64) \
    M(TxNetworkLsa, wire::U64) \
    M(RxIntraAreaPrefixLsa, wire::U64) \
    M(TxIntraAreaPrefixLsa, wire::U64) \
    M(RxInterAreaPrefixLsa, wire::U64) \
    M(TxInterAreaPrefixLsa, wire::U64) \
    M(RxInterAreaRouterLsa, wire::U64) \
    M(TxInterAreaRouterLsa, wire::U64) \
    M(RxAsExternalLsa, wire::U64) \
    M(TxAsExternalLsa, wire::U64) \
    M(RxLinkLsa, wire::U64) \
    M(TxLinkLsa, wire::U64) \
    M(TxNssaLsa, wire::U64) \
    M(RxNssaLsa, wire::U64) \
    M(RxAck, wire::U64) \
    M(TxAck, wire::U64) \
    M(RxRequest, wire::U64) \
    M(TxRequest, wire::U64) \
    M(RxUpdate, wire::U64) \
    M(TxUpdate, wire::U64)
KELVANE_RECORD(Ospfv3Results_t, KELVANE_MEMBERS_Ospfv3Results_t)

/// LDP.
#define KELVANE_MEMBERS_LdpResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(TxDirectHellosCount, wire::U64) \
    M(RxDirectHellosCount, wire::U64) \
    M(TxTargetedHellosCount, wire::U64) \
    M(RxTargetedHellosCount, wire::U64) \
    M(LspUpCount, wire::U64) \
    M(NumLspDownCount, wire::U64) \
    M(TxKeepAliveCount, wire::U64) \
    M(RxKeepAliveCount, wire::U64) \
    M(TxLabelRequestsCount, wire::U64) \
    M(RxLabelRequestsCount, wire::U64) \
    M(TxLabelMappingCount, wire::U64) \
    M(RxLabelMappingCount, wire::U64) \
    M(TxLabelAbortCount, wire::U64) \
    M(RxLabelAbortCount, wire::U64) \
    M(TxLabelWithdrawCount, wire::U64) \
    M(RxLabelWithdrawCount, wire::U64) \
    M(TxLabelReleaseCount, wire::U64) \
    M(RxLabelReleaseCount, wire::U64) \
    M(TxNotificationCount, wire::U64) \
    M(RxNotificationCount, wire::U64) \
    M(TxNotifyCode, wire::U8) \
    M(RxNotifyCode, wire::U8)
KELVANE_RECORD(LdpResults_t, KELVANE_MEMBERS_LdpResults_t)

/// LDP LSP.
#define KELVANE_MEMBERS_LdpLspResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(LspType, wire::U8) \
    M(LspMode, wire::U8) \
    M(LspFecType, wire::U8) \
    M(LspState, wire::U8) \
    M(LspLabel, wire::U32) \
    M(LspFecInfo, wire::Array<std::uint8_t>)
KELVANE_RECORD(LdpLspResults_t, KELVANE_MEMBERS_LdpLspResults_t)

/// LACP; the system ids are 6 bytes.
#define KELVANE_MEMBERS_LacpResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(ActorOperationalKey, wire::U16) \
    M(ActorSystemId, wire::Address<6>) \
    M(ActorPort, wire::U16) \
    M(PartnerOperationalKey, wire::U16) \
    M(PartnerSystemId, wire::Address<6>) \
    M(PartnerSystemPriority, wire::U16) \
    M(PartnerPortPriority, wire::U16) \
    M(PartnerPort, wire::U16) \
    M(PartnerCollectorMaxDelay, wire::U16) \
    M(TxLacpPduCount, wire::U64) \
    M(RxLacpPduCount, wire::U64) \
    M(TxMarkerPduCount, wire::U64) \
    M(RxMarkerPduCount, wire::U64) \
    M(TxMarkerResponsePduCount, wire::U64) \
    M(RxMarkerResponsePduCount, wire::U64)
KELVANE_RECORD(LacpResults_t, KELVANE_MEMBERS_LacpResults_t)

/// STP and MSTP; the five ids are byte vectors of any length.
#define KELVANE_MEMBERS_MstpResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(InstanceNum, wire::U16) \
    M(TxBpdus, wire::U32) \
    M(RxBpdus, wire::U32) \
    M(TxTcBitSet, wire::U32) \
    M(RxTcBitSet, wire::U32) \
    M(TxTcAck, wire::U32) \
    M(RxTcAck, wire::U32) \
    M(TxTcn, wire::U64) \
    M(RxTcn, wire::U64) \
    M(TxProposals, wire::U64) \
    M(RxProposals, wire::U64) \
    M(TxAgree, wire::U32) \
    M(RxAgree, wire::U32) \
    M(PortId, wire::U16) \
    M(BridgeId, wire::Array<std::uint8_t>) \
    M(RootId, wire::Array<std::uint8_t>) \
    M(RegionalRootId, wire::Array<std::uint8_t>) \
    M(DesignatedId, wire::Array<std::uint8_t>) \
    M(VlanId, wire::Array<std::uint8_t>) \
    M(TxPortState, wire::U8) \
    M(RxPortState, wire::U8) \
    M(TxBpduFlag, wire::U8) \
    M(RxBpduFlag, wire::U8) \
    M(TxPortRole, wire::U8) \
    M(RxPortRole, wire::U8)
KELVANE_RECORD(MstpResults_t, KELVANE_MEMBERS_MstpResults_t)

/// PIM.
#define KELVANE_MEMBERS_PimResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(TxHelloCount, wire::U64) \
    M(RxHelloCount, wire::U64) \
    M(TxJoinPruneCount, wire::U64) \
    M(RxJoinPruneCount, wire::U64) \
    M(TxRegisterCount, wire::U64) \
    M(RxRegisterCount, wire::U64) \
    M(TxRegisterStopCount, wire::U64) \
    M(RxRegisterStopCount, wire::U64) \
    M(TxAssertCount, wire::U64) \
    M(RxAssertCount, wire::U64) \
    M(TxCandRpAdvertCount, wire::U64) \
    M(RxCandRpAdvertCount, wire::U64) \
    M(TxBootstrapCount, wire::U64) \
    M(RxBootstrapCount, wire::U64) \
    M(TxGroupStargCount, wire::U64) \
    M(RxGroupStargCount, wire::U64) \
    M(TxGroupSgCount, wire::U64) \
    M(RxGroupSgCount, wire::U64) \
    M(TxGroupRpCount, wire::U64) \
    M(RxGroupRpCount, wire::U64) \
    M(TxGroupSgrptCount, wire::U64) \
    M(RxGroupSgrptCount, wire::U64) \
    M(NeighborCount, wire::U64)
KELVANE_RECORD(PimResults_t, KELVANE_MEMBERS_PimResults_t)

/// BFD router.
#define KELVANE_MEMBERS_BfdRouterResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(TxCount, wire::U32) \
    M(RxCount, wire::U32)
KELVANE_RECORD(BfdRouterResults_t, KELVANE_MEMBERS_BfdRouterResults_t)

/// The common head of the two BFD session records.
#define KELVANE_MEMBERS_BfdSessionResults_t(M) \
    M(RoutingResult, wire::Struct<RoutingResult_t>) \
    M(BfdSessionState, wire::U8) \
    M(BfdDiagnosticCode, wire::U8) \
    M(MyDiscriminator, wire::U32) \
    M(YourDiscriminator, wire::U32) \
    M(TxInterval, wire::U32) \
    M(TxCount, wire::U32) \
    M(RxCount, wire::U32) \
    M(BfdControlBits, wire::U8) \
    M(RxDesiredMinRxInterval, wire::U32) \
    M(RxReqMinEchoRxInterval, wire::U32)
KELVANE_RECORD(BfdSessionResults_t, KELVANE_MEMBERS_BfdSessionResults_t)

/// BFD IPv4 session.
#define KELVANE_MEMBERS_BfdIpv4SessionResults_t(M) \
    M(BfdSessionResults, wire::Struct<BfdSessionResults_t>) \
    M(ipv4SrcAddr, wire::Address<4>) \
    M(ipv4DstAddr, wire::Address<4>)
KELVANE_RECORD(BfdIpv4SessionResults_t, KELVANE_MEMBERS_BfdIpv4SessionResults_t)

/// BFD IPv6 session.
#define KELVANE_MEMBERS_BfdIpv6SessionResults_t(M) \
    M(BfdSessionResults, wire::Struct<BfdSessionResults_t>) \
    M(ipv6SrcAddr, wire::Address<16>) \
    M(ipv6DstAddr, wire::Address<16>)
KELVANE_RECORD(BfdIpv6SessionResults_t, KELVANE_MEMBERS_BfdIpv6SessionResults_t)

/// Readers of one record each: a missing or mistyped member raises the
/// message library's exception and leaves the record as it was.
KELVANE_EXPORT void ReadRoutingResult(const molbus::Tm_struct& s, RoutingResult_t& record);
// Fills BlockId and the u32 ParentIdList. The deletedObjects arrays of the ngc_1 and BFD_1
// statistics elements hold these records.
KELVANE_EXPORT void ReadDeletedObject(const molbus::Tm_struct& s, DeletedObject_t& record);
// Reads the nested RoutingResult head and then the members of KELVANE_MEMBERS_BgpResults_t in
// order. The counters are u64. The four notify code and subcode members are single bytes, so a
// daemon value wider than 8 bits would not fit them.
KELVANE_EXPORT void ReadBgpResults(const molbus::Tm_struct& s, BgpResults_t& record);
// Reads the head, then the point-to-point hello pair, then the LAN hello, LSP, CSNP and PSNP
// pairs, first for level 1 and then for level 2. Each pair is a sent and a received u64 count.
KELVANE_EXPORT void ReadIsisResults(const molbus::Tm_struct& s, IsisResults_t& record);
// EventInProgress is a u8 that sits between the head and the message counters. The four last-error
// codes are u8. The LSP setup times and Timestamp are u64 like the counters.
KELVANE_EXPORT void ReadRsvpResults(const molbus::Tm_struct& s, RsvpResults_t& record);
// DstIpAddr, SrcIpAddr and ExtendedTunnelId are fixed 4-byte arrays. Per StatsNotifications.h, a
// decoder raises on an address of another width. LspId and TunnelId are u16, Label is u32, and
// Direction and TunnelState are u8.
KELVANE_EXPORT void ReadRsvpLspResults(const molbus::Tm_struct& s, RsvpLspResults_t& record);
// Reads the head and the four u64 update counters: advertised and withdrawn, each sent and
// received.
KELVANE_EXPORT void ReadRipResults(const molbus::Tm_struct& s, RipResults_t& record);
// Every pair is sent before received, so this layout cannot be read with the OSPFv3 record. That
// record orders its pairs the other way and replaces the summary and TE LSA counters with prefix,
// router and link LSA counters.
KELVANE_EXPORT void ReadOspfv2Results(const molbus::Tm_struct& s, Ospfv2Results_t& record);
// Reads the head and the OSPFv3 counters. The member names match the OSPFv2 pairs where both
// exist, but the positions do not.
KELVANE_EXPORT void ReadOspfv3Results(const molbus::Tm_struct& s, Ospfv3Results_t& record);
// All counters are u64. The LSP down counter is named NumLspDownCount, unlike LspUpCount. Only the
// two notify codes are u8, and unlike BGP there is no subcode.
KELVANE_EXPORT void ReadLdpResults(const molbus::Tm_struct& s, LdpResults_t& record);
// Reads four u8 descriptors, the u32 LspLabel, and LspFecInfo. LspFecInfo is a byte array whose
// length the record does not fix, so its layout depends on LspFecType.
KELVANE_EXPORT void ReadLdpLspResults(const molbus::Tm_struct& s, LdpLspResults_t& record);
// ActorSystemId and PartnerSystemId are fixed 6-byte arrays. The keys, ports, priorities and the
// collector delay are u16, and the six PDU counters are u64.
KELVANE_EXPORT void ReadLacpResults(const molbus::Tm_struct& s, LacpResults_t& record);
// Serves both STP_1 notifications, whose elements are these records, and the mstpResults arrays of
// ngs_1. Counter widths are mixed: BPDU, TC and agree counts are u32, while TCN and proposal
// counts are u64. The five ids may differ in length.
KELVANE_EXPORT void ReadMstpResults(const molbus::Tm_struct& s, MstpResults_t& record);
// Reads the head, the sent and received u64 counters for each PIM message and group kind, and
// NeighborCount last.
KELVANE_EXPORT void ReadPimResults(const molbus::Tm_struct& s, PimResults_t& record);
// Reads the head and two u32 counters, sent and received.
KELVANE_EXPORT void ReadBfdRouterResults(const molbus::Tm_struct& s, BfdRouterResults_t& record);
// Reads the head that both session records share. The discriminators and intervals are u32, while
// the state, the diagnostic code and the control bits are u8.
KELVANE_EXPORT void ReadBfdSessionResults(const molbus::Tm_struct& s, BfdSessionResults_t& record);
// Reads the nested BfdSessionResults member, which holds the routing head, and then two fixed
// 4-byte addresses, source before destination.
KELVANE_EXPORT void ReadBfdIpv4SessionResults(const molbus::Tm_struct& s, BfdIpv4SessionResults_t& record);
// Same form as the IPv4 reader, but both addresses are fixed 16-byte arrays.
KELVANE_EXPORT void ReadBfdIpv6SessionResults(const molbus::Tm_struct& s, BfdIpv6SessionResults_t& record);

/// Refills entries from the body array "StateNotification" of any
/// interface's state notification: emptied first, as its reader hands each
/// entry's states over to its configuration. On an error entries is left
/// empty.
KELVANE_EXPORT void DecodeStateNotification(const molbus::Message& msg, std::vector<RoutingResult_t>& entries);

/// Builds "<iface>.StateNotification" (type 0) in the form
/// DecodeStateNotification reads.
KELVANE_EXPORT void EncodeStateNotification(molbus::Message& msg, const std::string& iface,
                                            const std::vector<RoutingResult_t>& entries);

} // namespace zel::kelvane::kelvane_1_bll
