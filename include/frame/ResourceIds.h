#pragma once

#include <cstdint>

namespace zel::kelvane {

/// Ids of the plug-in's registered message texts that its own code formats.
enum ResourceId : uint64_t {
    RES_GENERAL_FAILURE = 0x06000000,
    RES_FAILED_TO_PROTOCOL = 0x0600000B,            ///< "Failed to {1} protocol {2}."
    RES_FAILED_GET_PORTS = 0x0600000C,              ///< "Failed to get port objects in {1} protocol {2}."
    RES_RECONFIG_NOT_COMPLETED = 0x0600000E,        ///< "Routing daemon reconfiguration not completed on port {1}."
    RES_FAILED_GET_ROUTERS = 0x0600000F,            ///< "Failed to get router objects in {1} protocol {2}."
    RES_MPLS_NOT_RESOLVED = 0x0600001D,             ///< "MPLS labels were not fully resolved."
    RES_ROUTING_EVENT_IN_PROGRESS = 0x0600001E,     ///< "Routing event still in progress on port {1}."
    RES_INVALID_PROTOCOL_ARGUMENT = 0x06000027,
    RES_PROTOCOL_NOT_OF_KIND = 0x06000028,
    RES_INVALID_ROUTER_ARGUMENT = 0x06000029,
    RES_DELETING_RESOLVER = 0x0600002A,
    RES_RESOLVER_NAME_MISMATCH = 0x0600002B,
    RES_NO_VALID_RESOLVER = 0x0600002C,
    RES_RESOLVER_OTHER_ROUTER = 0x0600002D,
    RES_LABEL_COUNT_MISMATCH = 0x0600002F,
    RES_LABEL_ABOVE_MAX = 0x06000030,
    RES_START_LABEL_ABOVE_MAX = 0x06000031,
    RES_INTERFACE_COUNT_ABOVE_STEP = 0x06000032,
    RES_CLONE_NEEDS_PROTOCOL = 0x06000035,
};

/// The plug-in's relation types.
enum RelationTypeId : uint32_t {
    REL_SELECTED_ROUTER = 0x06000001,      ///< "SelectedRouterRelation"
    REL_RESOLVES_INTERFACE = 0x06000002,   ///< "ResolvesInterface"
    REL_VPN_ROUTING_DETAIL = 0x06000003,   ///< "VpnRoutingVorsandDetail"
};

} // namespace zel::kelvane
