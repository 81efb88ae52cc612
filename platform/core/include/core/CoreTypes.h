#pragma once

#include <cstdint>

#include "framework/MetaClass.h"
#include "framework/Types.h"

/// Declares the meta-class members of a test-object model class.
#define ZEL_CORE_META_CLASS(Id)                                                                                        \
public:                                                                                                                \
    static constexpr ::zel::framework::ClassId CLASS_ID = Id;                                                          \
    static const ::zel::framework::CMetaClass& GetMetaClassStatic();                                                   \
    const ::zel::framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }                 \
                                                                                                                       \
private:

namespace zel::core {

// Class ids of the test-object model.
constexpr framework::ClassId CORE_ProtocolConfig = 0x01005000;
constexpr framework::ClassId CORE_Host = 0x01006000;
constexpr framework::ClassId CORE_Router = 0x01007000;
constexpr framework::ClassId CORE_NetworkInterface = 0x0100B000;
constexpr framework::ClassId CORE_EmulatedIf = 0x01010000;
constexpr framework::ClassId CORE_MplsIf = 0x01011000;
constexpr framework::ClassId CORE_Ipv4If = 0x01016000;
constexpr framework::ClassId CORE_Ipv6If = 0x01017000;
constexpr framework::ClassId CORE_MplsBindInfo = 0x0101A000;
constexpr framework::ClassId CORE_VpnIdGroup = 0x01026000;
constexpr framework::ClassId CORE_VpnSiteInfo = 0x01027000;
constexpr framework::ClassId CORE_Port = 0x01028000;
constexpr framework::ClassId CORE_PhysicalPortGroup = 0x01065000;
constexpr framework::ClassId CORE_PhysicalPort = 0x01066000;
constexpr framework::ClassId CORE_WaitCommand = 0x01090000;
constexpr framework::ClassId CORE_WaitOnScriptablesCommand = 0x01091000;
/// The protocol start and stop commands, whose statuses follow a protocol's start and stop.
constexpr framework::ClassId CORE_ProtocolStartCommand = 0x010A9000;
constexpr framework::ClassId CORE_ProtocolStopCommand = 0x010AA000;

// Relation type ids of the test-object model. The first object named is the
// holder (source): read from it with direction 0, from the other side with 1.
/// A physical port -> its (logical) port.
constexpr uint32_t REL_PHYSICAL_PORT = 0x01000001;
/// A router or host -> its affiliated port, whose daemons serve it.
constexpr uint32_t REL_AFFILIATED_PORT = 0x01000003;
/// A router -> its interfaces.
constexpr uint32_t REL_ROUTER_INTERFACE = 0x01000004;
/// A protocol configuration -> the interface it uses.
constexpr uint32_t REL_USES_IF = 0x01000005;
/// An interface -> the interface it is stacked on.
constexpr uint32_t REL_STACKED_ON = 0x01000007;
/// A router -> its primary, top-level interfaces.
constexpr uint32_t REL_PRIMARY_IF = 0x01000009;
/// A router -> the router it is affiliated with.
constexpr uint32_t REL_AFFILIATED_ROUTER = 0x0100000C;
/// An endpoint, host or router -> its VPN site info.
constexpr uint32_t REL_VPN_SITE_INFO = 0x0100000F;

} // namespace zel::core
