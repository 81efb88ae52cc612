/*
 * Keeps each plug-in message text and relation type as one row of an X-macro table, and turns the
 * tables here into two unscoped enumerations of id constants in zel::kelvane. Code that passes its
 * own row macro to KELVANE_STRING_RESOURCES or KELVANE_RELATION_TYPES gets every row in table
 * order with all three columns, so a constant and its text or name come from the same row. Adding
 * a row adds its enumerator too, but the number of placeholders in a text must still match the
 * arguments its callers stream. The values 0x06000001 to 0x06000003 appear in both tables, but the
 * two enumerations are distinct types, so the equal values do not clash in C++.
 */
#pragma once

#include <cstdint>

// The plug-in's message texts, registered as string resources by
// PluginRegister: (constant, id, text). {1}, {2} ... are the placeholders
// that ResourceFormatter fills, in the order its arguments are streamed.
// Ids rise without gaps but for 0x06000001, which no text has.
// clang-format off
#define KELVANE_STRING_RESOURCES(X) \
    X(RES_GENERAL_FAILURE, 0x06000000, "Kelvane general failure.") \
    X(RES_INVALID_ETHII_ADDRESS, 0x06000002, "Router {1} on port {2} has invalid EthII interface address.") \
    X(RES_TOO_MANY_IPV4_INTERFACES, 0x06000003, "Router {1} on port {2} has too many IPv4 interfaces.") \
    X(RES_NEEDS_IPV4_INTERFACE, 0x06000004, "Router {1} on port {2} needs an IPv4 interface.") \
    X(RES_INVALID_IPV4_INTERFACE_ADDRESS, 0x06000005, "Router {1} on port {2} has invalid IPv4 interface address.") \
    X(RES_WRONG_IPV6_INTERFACE_COUNT, 0x06000006, "Router {1} on port {2} has incorrect number of IPv6 interfaces.") \
    X(RES_NEEDS_IPV6_INTERFACE, 0x06000007, "Router {1} on port {2} needs an IPv6 interface.") \
    X(RES_INVALID_IPV6_INTERFACE_ADDRESS, 0x06000008, "Router {1} on port {2} has invalid IPv6 interface address.") \
    X(RES_DUPLICATED_ROUTER_IDS, 0x06000009, "Routers on port group with ports: {1} have duplicated Router IDs {2}.") \
    X(RES_DAEMON_NOT_FOUND, 0x0600000A, "Routing daemon not found on {1}.  Reboot the cards and try again.") \
    X(RES_FAILED_TO_PROTOCOL, 0x0600000B, "Failed to {1} protocol {2}.") \
    X(RES_FAILED_GET_PORTS, 0x0600000C, "Failed to get port objects in {1} protocol {2}.") \
    X(RES_DAEMON_NOT_AVAILABLE, 0x0600000D, "Routing daemon not available on port {1}") \
    X(RES_RECONFIG_NOT_COMPLETED, 0x0600000E, "Routing daemon reconfiguration not completed on port {1}.") \
    X(RES_FAILED_GET_ROUTERS, 0x0600000F, "Failed to get router objects in {1} protocol {2}.") \
    X(RES_INVALID_IP_ADDRESS, 0x06000010, "Invalid IP address {1} on {2} router {3}, port {4}.") \
    X(RES_INVALID_GATEWAY_ADDRESS, 0x06000011, "Invalid Gateway IP address {1} on {2} router {3}, port {4}. Host part has to be non-zero.") \
    X(RES_ACTION_FAILED, 0x06000012, "{1} {2} failed.") \
    X(RES_ESTABLISH_FAILED, 0x06000013, "Establish {1} failed.") \
    X(RES_ADVERTISE_FAILED, 0x06000014, "Advertise {1} failed.") \
    X(RES_FAILED_TO_CONFIGURE, 0x06000015, "Failed to configure {1} on port {2}.") \
    X(RES_GATEWAY_IN_OTHER_NETWORK, 0x06000016, "Router {1} on port {2} has IP interface ({3}) and gateway addresses ({4}) in different networks.") \
    X(RES_INDIRECT_ROUTER_GRE, 0x06000017, "Indirectly connected Router {1} on port {2} cannot have a GRE interface.") \
    X(RES_PROTOCOL_HANDLES_ONLY, 0x06000018, "Command {1} only supports a list of protocol handles.") \
    X(RES_INDIRECT_GATEWAY_CHANGED, 0x06000019, "Indirectly connected Router {1} on port {2} has been changed to have the same gateway address ({3}) of directly connected Router {4}.  No additional action is necessary") \
    X(RES_TOO_MANY_EVENT_LOGS, 0x0600001A, "Number of routers with Event Log enabled exceeds maximum {1}.") \
    X(RES_VIEW_ROUTES_OPEN_FAILED, 0x0600001B, "Failed to open ViewRoutes files on port {1}.") \
    X(RES_MANY_LSP_RESULTS, 0x0600001C, "Application may become non-responsive for a few minutes when many RSVP/LDP LSP results are being updated.") \
    X(RES_MPLS_NOT_RESOLVED, 0x0600001D, "MPLS labels were not fully resolved.") \
    X(RES_ROUTING_EVENT_IN_PROGRESS, 0x0600001E, "Routing event still in progress on port {1}.") \
    X(RES_SONET_MODE_MISMATCH, 0x0600001F, "SONET mode on port {1} does not match encapsulation on router {2}") \
    X(RES_ON_PORT, 0x06000020, "{1} on port {2}.") \
    X(RES_ON_PORT_FAILED, 0x06000021, "{1} on port {2} failed.") \
    X(RES_ON_PORT_COMPLETED, 0x06000022, "{1} on port {2} completed.") \
    X(RES_COMMAND_NOT_PERFORMED, 0x06000023, "Command to {1} not performed on {2} router. Check router state or targeted objects.") \
    X(RES_BFD_NOT_ENABLED, 0x06000024, "BFD Protocol not enabled on router {1} on port {2}.") \
    X(RES_BFD_ROUTER_UNUSED, 0x06000025, "No routing protocol uses BFD router created on port {1} router {2}.") \
    X(RES_FAILED_TO_DELETE, 0x06000026, "Failed to delete {1} on port {2}.") \
    X(RES_INVALID_PROTOCOL_ARGUMENT, 0x06000027, "Invalid Protocol argument ({1}) for {2}.") \
    X(RES_PROTOCOL_NOT_OF_KIND, 0x06000028, "Invalid protocol argument for {1}:  the argument does not belong to {2} protocol.") \
    X(RES_INVALID_ROUTER_ARGUMENT, 0x06000029, "Invalid router argument ({1}) for {2}.") \
    X(RES_DELETING_RESOLVER, 0x0600002A, "You are deleting routing protocol(s) that is used to resolve the Mpls interface(s) create under the router(s).  This action will cause the Mpls interface(s), which is resolved by the to be deleted routing protocol(s), be deleted as well.") \
    X(RES_RESOLVER_NAME_MISMATCH, 0x0600002B, "{1} has resolver name {2} different than the actual {3} resolver ({4}) associated with it.") \
    X(RES_NO_VALID_RESOLVER, 0x0600002C, "{1} has resolver name {2}, but has no valid resolver associated with it.  The {3} will be automatically deleted by the system") \
    X(RES_RESOLVER_OTHER_ROUTER, 0x0600002D, "{1} and its resolver ({2}) are not under the same router.  {3} is under {4} and its resolver ({5}) is under {6}.") \
    X(RES_NOT_SUPPORTED_FOR_BINDING, 0x0600002E, "{1} is not supported by protocol {2} for mpls traffic binding.") \
    X(RES_LABEL_COUNT_MISMATCH, 0x0600002F, "{1} Label List count ({2}) is not equal to Interface Count ({3}) set in the interface.") \
    X(RES_LABEL_ABOVE_MAX, 0x06000030, "{1} Label List has label value larger than maximum label value of {2}.") \
    X(RES_START_LABEL_ABOVE_MAX, 0x06000031, "{1} has start label value ({2}) has Label Value larger than maximum label value of {3}.") \
    X(RES_INTERFACE_COUNT_ABOVE_STEP, 0x06000032, "{1} has start label value ({2}) has Interface Count larger than maximum step size of {3}.") \
    X(RES_INVALID_IPV6_ADDRESS, 0x06000033, "Router {1} on port {2} has an invalid IPv6 address ({3}).") \
    X(RES_INVALID_IPV6_GATEWAY, 0x06000034, "Router {1} on port {2} has an invalid IPv6 gateway address ({3}).") \
    X(RES_CLONE_NEEDS_PROTOCOL, 0x06000035, "Fail to copy MPLS Interface {1} under Router {2}.  Protocol {3} need to be define under Router {2} before MPLS Interface can be Copied.")

// The plug-in's relation types, registered by PluginRegister: (constant, id,
// name). Their ids are those of string resources, but the relation manager's.
#define KELVANE_RELATION_TYPES(X) \
    X(REL_SELECTED_ROUTER, 0x06000001, "SelectedRouterRelation") \
    X(REL_RESOLVES_INTERFACE, 0x06000002, "ResolvesInterface") \
    X(REL_VPN_ROUTING_DETAIL, 0x06000003, "VpnRoutingVorsandDetail")
// clang-format on

namespace zel::kelvane {

// The row macro keeps the constant and id columns and drops the text, so each row becomes one
// enumerator. For example, X(RES_GENERAL_FAILURE, 0x06000000, "Kelvane general failure.") expands
// to RES_GENERAL_FAILURE = 0x06000000, and the comma left after the last row is allowed in an
// enumerator list. The macro is undefined right after the enumeration, so its name does not leak
// into files that include this header. The underlying type uint64_t holds the 0x06xxxxxx values
// with room to spare.
#define KELVANE_RESOURCE_ID_(constant, id, text) constant = id,
/// Ids of the plug-in's registered message texts.
enum ResourceId : uint64_t { KELVANE_STRING_RESOURCES(KELVANE_RESOURCE_ID_) };
#undef KELVANE_RESOURCE_ID_

// Expands the relation table the same way and drops the name column, so the first row gives
// REL_SELECTED_ROUTER = 0x06000001. Its underlying type uint32_t is narrower than ResourceId's,
// and every id fits because the largest is 0x06000003. Both enumerations are unscoped, so their
// constants sit directly in zel::kelvane, and a new row's constant must not reuse a name from
// either table.
#define KELVANE_RELATION_TYPE_ID_(constant, id, name) constant = id,
/// The plug-in's relation types.
enum RelationTypeId : uint32_t { KELVANE_RELATION_TYPES(KELVANE_RELATION_TYPE_ID_) };
#undef KELVANE_RELATION_TYPE_ID_

} // namespace zel::kelvane
