#include "framework/Scriptable.h"

namespace zel::framework {

bool CProject::OnCreateDefaultChild()
{
    // A copy: creating a child may build meta classes that declare relations.
    const std::vector<MetaRelationInfo> relations = CRelationManager::Instance().GetRelations();
    for (const MetaRelationInfo& r : relations) {
        if (r.typeId != RelationType::PARENT_CHILD || r.minOccurs < 1 || !IsTypeOf(r.srcClassId))
            continue;
        if (!CMetaClassManager::Instance().GetClass(r.dstClassId) || GetObject(r.dstClassId))
            continue;
        CScriptableCreator().Create(r.dstClassId, this);
    }
    return true;
}

} // namespace zel::framework
