#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/FastDelegate.h"

namespace zel::core {

class CNetworkEndpoint;
class PathFinderManagerForTest;

/// The path finders of traffic generation, by name. A path finder gives,
/// for each pair of (first, second) endpoints, the list of endpoints that
/// encapsulate the traffic between them.
class PathFinderManager {
public:
    using EndpointPair = std::pair<CNetworkEndpoint*, CNetworkEndpoint*>;
    using EndpointPairVec = std::vector<EndpointPair>;
    using EndpointVec = std::vector<CNetworkEndpoint*>;
    using EndpointVecVec = std::vector<EndpointVec>;
    /// Appends one list to the second argument per pair of the first, in pair order.
    using PathFinderDelegate = fastdelegate::FastDelegate2<EndpointPairVec&, EndpointVecVec&>;

    static PathFinderManager& Instance();

    /// False, keeping the first, when the name has a path finder already.
    bool RegisterPathFinder(const std::string& name, const PathFinderDelegate& pathFinder);
    /// Null when none is registered under the name.
    const PathFinderDelegate* GetPathFinder(const std::string& name) const;
    /// Runs the named path finder; false when there is none.
    bool FindPaths(const std::string& name, EndpointPairVec& pairs, EndpointVecVec& paths) const;

private:
    friend class PathFinderManagerForTest;
    PathFinderManager() = default;

    std::map<std::string, PathFinderDelegate> m_pathFinders;
};

} // namespace zel::core
