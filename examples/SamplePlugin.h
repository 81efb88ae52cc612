#pragma once

// The plain entry points of the sample BGP plug-in. The host calls them after
// the routing plug-in's PluginRegister:
//
//   SamplePluginRegister();                   // apply hook, result delegate, "RoutingApply" sub-context,
//                                             // "Bgp" MPLS binder, encapsulation pickers
//   SampleCreateMplsInterfaces(projectHandle); // MPLS interfaces of the project's routers
//   SampleSimulatorStart(projectHandle);      // the simulated daemons serve the project's ports
//   ... apply, establish, wait ...
//   SampleSimulatorSendStats();               // one statistics notification per port
//   SampleSimulatorEntries(&configurations, &ports); // what the simulated daemons keep
//   SampleSaveTopology(fileName, reason, size); // a link-state topology of the plug-in's wizard, saved
//   SamplePluginUnregister();                 // stops the simulation and leaves the registries

#include <cstddef>
#include <cstdint>

#define SAMPLE_EXPORT __attribute__((visibility("default")))

/// What the entry points of the road (create the MPLS interfaces, start,
/// send statistics, stop) return when they run out of memory, told apart
/// from their other failures (-1), so that the host names the step that ran
/// out. They let no exception out.
constexpr int SAMPLE_OUT_OF_MEMORY = -2;

extern "C" {
/// 0 on success; a second call changes nothing.
SAMPLE_EXPORT int SamplePluginRegister(void);
SAMPLE_EXPORT int SamplePluginUnregister(void);
/// Creates the MPLS interfaces of the project's routers with the routing
/// plug-in's commands (see SampleMplsInterfaces.h); the number made, or -1
/// when the plug-in is not registered, the handle names no project (or one
/// marked deleted) or a command fails; SAMPLE_OUT_OF_MEMORY when it runs out
/// of memory.
SAMPLE_EXPORT int SampleCreateMplsInterfaces(uint32_t projectHandle);
/// Sets up the simulated daemons for the project of the handle, as it is
/// now: call it again after the project changes (see SampleProtocolSimulator.h);
/// -1 when the plug-in is not registered or the handle names no project (or
/// one marked deleted).
SAMPLE_EXPORT int SampleSimulatorStart(uint32_t projectHandle);
/// -1 when the simulation is not started.
SAMPLE_EXPORT int SampleSimulatorSendStats(void);
/// The router configurations and the ports the simulated daemons keep
/// entries for, as the last start read the project; -1 when the simulation
/// is not started.
SAMPLE_EXPORT int SampleSimulatorEntries(size_t* configurations, size_t* ports);
SAMPLE_EXPORT int SampleSimulatorStop(void);
/// Builds a ring topology through the routing plug-in's link-state wizard
/// and saves it as a graph file; -1 when it cannot, with the reason (the
/// system's, for a file that cannot be written) in `reason`, cut to
/// `reasonSize` bytes with its terminating zero. A file that was there before
/// stays as it was when the save fails.
SAMPLE_EXPORT int SampleSaveTopology(const char* fileName, char* reason, size_t reasonSize);
}
