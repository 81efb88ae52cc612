/*
 * Holds named path-finder delegates in one process-wide instance and runs one by name, giving it
 * endpoint pairs and a list of paths to fill. FindPaths returns false both for an unknown name and
 * for a name whose delegate is empty, and calls nothing in either case.
 */
#include "core/PathFinderManager.h"

namespace zel::core {

PathFinderManager& PathFinderManager::Instance()
{
    static PathFinderManager* instance = new PathFinderManager();
    return *instance;
}

bool PathFinderManager::RegisterPathFinder(const std::string& name, const PathFinderDelegate& pathFinder)
{
    // emplace leaves an existing entry untouched, so the first delegate under a name stays and a
    // repeat registration returns false.
    return m_pathFinders.emplace(name, pathFinder).second;
}

const PathFinderManager::PathFinderDelegate* PathFinderManager::GetPathFinder(const std::string& name) const
{
    const auto it = m_pathFinders.find(name);
    // The pointer refers into the map, so it stays tied to the stored entry.
    return it == m_pathFinders.end() ? nullptr : &it->second;
}

bool PathFinderManager::FindPaths(const std::string& name, EndpointPairVec& pairs, EndpointVecVec& paths) const
{
    const PathFinderDelegate* pathFinder = GetPathFinder(name);
    if (!pathFinder || pathFinder->empty())
        return false;
    const PathFinderDelegate call = *pathFinder;
    call(pairs, paths);
    return true;
}

} // namespace zel::core
