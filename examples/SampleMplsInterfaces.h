#pragma once

#include <cstddef>

namespace zel::framework {
class CScriptable;
}

namespace zel::sample {

/// Creates the MPLS interfaces of the project's routers with the routing
/// plug-in's creation commands, as a user's script would, port by port.
/// Every router gets a static label block, labels 1000 to 1003; of each
/// eight routers in the project's order
/// - the first also an IPv4 VPN interface that its BGP configuration
///   resolves, two prefixes of 20.0.0.0/8 with the route distinguisher of its
///   port's VPN site ("VPN site N", 100:N), to which the router then belongs;
/// - the fifth also an IPv4 prefix interface that its BGP configuration
///   resolves, four prefixes of 10.0.0.0/8;
/// - the seventh also a static label list, 2000, 2010 and 2020.
/// Each router's prefixes are its own. A port, router, site or command that
/// the code called on the way (change delegates, what the commands call)
/// deletes is passed over from then on. Returns the number of interfaces
/// made; throws what the commands throw.
size_t CreateMplsInterfaces(framework::CScriptable& project);

} // namespace zel::sample
