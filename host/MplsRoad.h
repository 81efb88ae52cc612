#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "LabelDaemon.h"

namespace zel::core {
class CIpv4If;
class CMplsIf;
class CRouter;
} // namespace zel::core

namespace zel::framework {
class CProject;
class CScriptable;
} // namespace zel::framework

namespace zel::host {

class CPhaseMeter;
class CRoadCommands;

/// The MPLS side of the main road, as the test application's traffic side
/// drives it: the sample creates the MPLS interfaces of the routers; the
/// label daemons answer from apply on; the wait for MPLS bindings holds
/// until every label is resolved; every interface is bound to a stream
/// through the interface manager; then the bindings summary, the view of
/// one interface, the information helpers' texts of one static and one VPN
/// interface, and the encapsulations that the "default" path finder picks
/// for one VPN pair and one pair without VPN. Each is a step of the meter.
class CMplsRoad {
public:
    /// The routers in the project's order with their top interfaces, one each.
    CMplsRoad(CPhaseMeter& meter, CRoadCommands& commands, std::vector<core::CRouter*> routers,
              std::vector<core::CIpv4If*> routerInterfaces);
    ~CMplsRoad();
    CMplsRoad(const CMplsRoad&) = delete;
    CMplsRoad& operator=(const CMplsRoad&) = delete;

    /// Through the sample's entry point.
    bool CreateInterfaces(framework::CProject& project, int (*create)(uint32_t projectHandle));
    /// The label daemons answer from now on.
    void StartDaemons() { m_daemon.Start(); }
    bool WaitForBindings();
    bool BindInterfaces();
    bool Summarise();
    bool View();
    bool ReadInformation();
    bool FindPaths();

    /// The MPLS section of the report.
    void PrintReport(std::ostream& out) const;
    /// "labels resolved N/M" for the report's last line.
    void PrintResult(std::ostream& out) const;
    /// Every label resolved, every interface bound, and a path for each pair.
    bool IsComplete() const;

private:
    /// The information helper's texts of one interface.
    struct Information {
        std::string interface;
        std::vector<std::string> infoCategories;
        /// One line per pass, the instances' texts in order.
        std::vector<std::string> passes;
        std::vector<std::string> summaryCategories;
        std::vector<std::string> summary;
    };
    struct Path {
        std::string pair;
        std::vector<std::string> encapsulations;
        size_t expected = 0;
    };

    /// "IPv4 VPN of Router 1.1".
    static std::string Describe(const framework::CScriptable& mplsIf);
    /// "static block", "static list", "IPv4 VPN", "IPv4 prefix" or the bind info's meta name.
    static std::string KindOf(const core::CMplsIf& mplsIf);
    /// The router's first MPLS interface of the kind, or null.
    static core::CMplsIf* FindInterface(const core::CRouter& router, const std::string& kind);
    /// The indices of the first and of the last router with an interface of
    /// the kind; false when there is none.
    bool FindEnds(const std::string& kind, size_t& first, size_t& last) const;
    bool ReadInformation(core::CMplsIf& mplsIf, const core::CIpv4If& destination, Information& information);

    CPhaseMeter& m_meter;
    CRoadCommands& m_commands;
    std::vector<core::CRouter*> m_routers;
    std::vector<core::CIpv4If*> m_routerInterfaces;
    CLabelDaemon m_daemon;

    size_t m_interfaces = 0;
    /// The interfaces the sample made, by kind (KindOf).
    std::map<std::string, size_t> m_kinds;
    uint64_t m_resolvedLabels = 0;
    uint64_t m_totalLabels = 0;
    bool m_resolved = false;
    size_t m_bound = 0;
    size_t m_summaryRows = 0;
    std::vector<std::string> m_summary;
    std::string m_viewed;
    std::string m_viewText;
    std::vector<Information> m_information;
    std::vector<Path> m_paths;
};

} // namespace zel::host
