#pragma once

#include <cstdint>
#include <vector>

namespace zel::core {

class CNetworkEndpoint;
class CNetworkInterface;

/// What binds traffic to the interfaces whose resolver it serves. The
/// interface manager calls the binder registered for an interface's resolver.
class CIBinder {
public:
    using InterfaceVec = std::vector<CNetworkInterface*>;
    using EndpointVec = std::vector<CNetworkEndpoint*>;

    /// One binding request, filled by the traffic side.
    struct BindInfo {
        /// The stream's source stack (input).
        EndpointVec* srcStack = nullptr;
        /// The destination endpoints; the first decides the VPN (input).
        EndpointVec* dstEndpoints = nullptr;
        /// The interface to bind through (input).
        CNetworkInterface* encapsulator = nullptr;
        /// The stream's interface stack; the binder appends to it.
        InterfaceVec* ifStack = nullptr;
        /// Where the binder stores the interface stack's length before its append.
        uint8_t* stackPosition = nullptr;
        /// Where the binder stores the position of the MPLS header in the source stack.
        uint8_t* insertionIndex = nullptr;
        /// The rebuilt endpoint stack (output).
        EndpointVec* endpointStack = nullptr;
        /// The interface stack of the router's IP interface (output, with rebuild).
        InterfaceVec* routerIfStack = nullptr;
        bool rebuild = false;
        bool force = false;
    };

    virtual ~CIBinder() = default;
    /// The host's calls for a list of interfaces; a binder that has nothing
    /// to do for them answers false.
    virtual bool ResolveNow(InterfaceVec& interfaces) = 0;
    virtual bool AbortResolve(InterfaceVec& interfaces) = 0;
    virtual bool DetachBinder(InterfaceVec& interfaces) = 0;
    virtual bool Bind(BindInfo&) { return false; }
    /// Whether the binder can bind streams of the given kinds; no binder of the stand-in answers true.
    virtual bool IsBindable(uint32_t, uint32_t, uint32_t, uint32_t) { return false; }
    /// Releases what Bind gave the interface of the handle (CIfManager::UnBind).
    virtual void UnBind(uint32_t) {}
};

} // namespace zel::core
