#pragma once

#include <map>
#include <string>
#include <utility>

#include "framework/Delegate.h"
#include "framework/Scriptable.h"

namespace zel::core {

class MplsIfCloneDelegateRegistryForTest;

/// The delegates that copy an MPLS interface's further relations when it is cloned.
class MplsIfCloneDelegateRegistry {
public:
    /// From each source object of the clone to its clones and the clone's new parent.
    using CloneMap = std::map<const framework::CScriptable*, std::pair<framework::ScriptableVec, framework::CScriptable*>>;
    /// (the cloned MPLS interface, the clone map, a name for messages).
    using CloneDelegate = framework::Delegate<
        fastdelegate::FastDelegate3<framework::CScriptable&, const CloneMap&, const std::string&>>;

    static MplsIfCloneDelegateRegistry& Instance();

    void RegisterDoCloneCopyOtherRelationsDelegate(const CloneDelegate& delegate) { m_delegates += delegate; }
    void UnregisterDoCloneCopyOtherRelationsDelegate(const CloneDelegate& delegate) { m_delegates -= delegate; }
    const CloneDelegate& GetDelegates() const { return m_delegates; }

    /// Calls every delegate for a clone (what CMplsIf::DoCloneCopyOtherRelations does).
    void DoCloneCopyOtherRelations(framework::CScriptable& clone, const CloneMap& cloneMap, const std::string& name) const;


private:
    friend class MplsIfCloneDelegateRegistryForTest;

    MplsIfCloneDelegateRegistry() = default;
    CloneDelegate m_delegates;
};

} // namespace zel::core
