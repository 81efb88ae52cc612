/*
 * Holds one process-wide clone delegate for MPLS interfaces and runs it to copy a clone's other
 * relations, given the map from originals to clones.
 */
#include "core/MplsIfCloneDelegateRegistry.h"

namespace zel::core {

MplsIfCloneDelegateRegistry& MplsIfCloneDelegateRegistry::Instance()
{
    static MplsIfCloneDelegateRegistry* instance = new MplsIfCloneDelegateRegistry();
    return *instance;
}

void MplsIfCloneDelegateRegistry::DoCloneCopyOtherRelations(framework::CScriptable& clone, const CloneMap& cloneMap,
                                                            const std::string& name) const
{
    // The delegate is copied before the call, so a delegate that changes m_delegates while running
    // leaves the one being called intact.
    const CloneDelegate delegates = m_delegates;
    delegates(clone, cloneMap, name);
}

} // namespace zel::core
