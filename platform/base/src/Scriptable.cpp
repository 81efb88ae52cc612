#include "framework/Scriptable.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "framework/PlatformMeta.h"

namespace zel::framework {

namespace {

struct ObjectTable {
    std::unordered_map<ObjectHandle, CScriptable*> byHandle;
    ObjectHandle next = 0x1000;
    std::vector<CScriptable*> deleted;
};

ObjectTable& Objects()
{
    // Never destroyed: objects may outlive static destruction order.
    static ObjectTable* table = new ObjectTable();
    return *table;
}

CProject*& ActiveProject()
{
    static CProject* active = nullptr;
    return active;
}

} // namespace

void NotifyPropertyModified(CScriptable* owner, PropId id)
{
    if (owner)
        owner->PropertyChanged(id);
}

// --- CScriptable -----------------------------------------------------------------

const CMetaClass& CScriptable::GetMetaClassStatic()
{
    static const CMetaClass& meta = BuildPlatformMetaClass(
        CLASS_ID, "Scriptable", nullptr, &CreateAbstractPlatformObject, &DestroyPlatformObject,
        {PlatformProp::Value<std::string>(PROP_NAME, "Name", TYPE_STRING, "")}, false);
    return meta;
}

const CMetaClass& CScriptable::GetMetaClass() const
{
    return GetMetaClassStatic();
}

CScriptable::CScriptable() : m_handle(CHandleRegistry::Instance().Add(this)) {}

CScriptable::~CScriptable()
{
    if (!IsDeleted()) {
        // Deleted without MarkDelete (a destroy function): detach now.
        for (CMetaProperty* p : m_onModifiedRegistrations)
            p->DropRegistrations(this);
        DetachAll();
    }
    CHandleRegistry::Instance().Remove(m_handle);
}

CowDataStore& CScriptable::GetDataStore()
{
    if (!m_storeBound) {
        m_store.BindArchetype(GetMetaClass().GetArchetypeDataStore());
        m_storeBound = true;
    }
    return m_store;
}

const CowDataStore& CScriptable::GetDataStore() const
{
    return const_cast<CScriptable*>(this)->GetDataStore();
}

const Property& CScriptable::FindProperty(PropId id) const
{
    const Property* p = GetDataStore().GetProperty(id);
    if (!p)
        throw CZelInvalidArgument("Class " + GetMetaClass().GetName() + " has no property " + ValueText<uint32_t>::ToText(id, true));
    return *p;
}

Property& CScriptable::FindPropertyForWrite(PropId id)
{
    Property* p = GetDataStore().GetProperty(id);
    if (!p)
        throw CZelInvalidArgument("Class " + GetMetaClass().GetName() + " has no property " + ValueText<uint32_t>::ToText(id, true));
    return *p;
}

void CScriptable::Set(PropId id, const std::string& text)
{
    Property& p = FindPropertyForWrite(id);
    bool changed;
    if (auto* typed = p.AsValue<std::string>()) {
        changed = typed->Set(text);
    } else {
        const std::string before = p.ToString();
        p.FromString(text);
        changed = p.ToString() != before;
    }
    if (changed)
        PropertyChanged(id);
}

void CScriptable::PropertyChanged(PropId id)
{
    m_dirty = true;
    if (m_state == STATE_CLEAN)
        m_state = STATE_MODIFIED;
    if (const CMetaProperty* meta = GetMetaClass().FindProperty(id))
        meta->NotifyModified(*this);
}

bool CScriptable::IsObjectDirty(bool checkChildren) const
{
    if (m_dirty || m_state == STATE_CREATED)
        return true;
    if (!checkChildren)
        return false;
    ScriptableVec children;
    GetObjects(children);
    for (const CScriptable* child : children)
        if (child->IsObjectDirty(true))
            return true;
    return false;
}

void CScriptable::RegisterPropertyChangeDelegate(PropId id, const OnModifiedDelegate& delegate)
{
    const CMetaProperty* meta = GetMetaClass().FindProperty(id);
    if (!meta)
        throw CZelInvalidArgument("Class " + GetMetaClass().GetName() + " has no property " + ValueText<uint32_t>::ToText(id, true));
    const_cast<CMetaProperty*>(meta)->RegisterOnModified(this, delegate);
}

CScriptable* CScriptable::GetParent() const
{
    for (const Edge& e : m_in)
        if (e.type == RelationType::PARENT_CHILD)
            return e.other;
    return nullptr;
}

bool CScriptable::AddObject(CScriptable& other, RelationType type, bool, std::string*, bool)
{
    CScriptable& src = type.dir == RelationType::FORWARD ? *this : other;
    CScriptable& dst = type.dir == RelationType::FORWARD ? other : *this;
    if (&src == &dst)
        return false;
    // Each edge is kept on both ends: look on the shorter side.
    const bool fromSource = src.m_out.size() <= dst.m_in.size();
    const std::vector<Edge>& edges = fromSource ? src.m_out : dst.m_in;
    CScriptable* const far = fromSource ? &dst : &src;
    for (const Edge& e : edges)
        if (e.type == type.id && e.other == far)
            return false;
    if (type.id == RelationType::PARENT_CHILD) {
        // An object has one parent.
        if (CScriptable* old = dst.GetParent())
            old->RemoveObject(dst);
    }
    src.m_out.push_back({type.id, &dst});
    dst.m_in.push_back({type.id, &src});
    return true;
}

bool CScriptable::RemoveObject(CScriptable& other, RelationType type, bool, std::string*, bool)
{
    CScriptable& src = type.dir == RelationType::FORWARD ? *this : other;
    CScriptable& dst = type.dir == RelationType::FORWARD ? other : *this;
    auto match = [&](CScriptable* target) {
        return [&, target](const Edge& e) { return e.type == type.id && e.other == target; };
    };
    const size_t removed = std::erase_if(src.m_out, match(&dst));
    std::erase_if(dst.m_in, match(&src));
    return removed > 0;
}

CScriptable* CScriptable::GetObject(ClassId classId, RelationType type) const
{
    const std::vector<Edge>& edges = type.dir == RelationType::FORWARD ? m_out : m_in;
    for (const Edge& e : edges)
        if (e.type == type.id && e.other->IsTypeOf(classId))
            return e.other;
    return nullptr;
}

void CScriptable::GetObjects(ScriptableVec& out, ClassId classId, RelationType type) const
{
    const std::vector<Edge>& edges = type.dir == RelationType::FORWARD ? m_out : m_in;
    for (const Edge& e : edges)
        if (e.type == type.id && e.other->IsTypeOf(classId))
            out.push_back(e.other);
}

void CScriptable::DetachAll()
{
    // Copies: removing edges changes the vectors.
    for (const Edge& e : std::vector<Edge>(m_out))
        RemoveObject(*e.other, RelationType(e.type, RelationType::FORWARD));
    for (const Edge& e : std::vector<Edge>(m_in))
        RemoveObject(*e.other, RelationType(e.type, RelationType::BACKWARD));
}

void CScriptable::MarkDelete(bool genEvent, bool recursive)
{
    if (IsDeleted())
        return;
    if (recursive)
        MarkChildDelete(genEvent, recursive);
    m_state = STATE_DELETED;
    OnMarkDelete();
    for (CMetaProperty* p : m_onModifiedRegistrations)
        p->DropRegistrations(this);
    m_onModifiedRegistrations.clear();
    DetachAll();
    Objects().deleted.push_back(this);
}

void CScriptable::MarkChildDelete(bool genEvent, bool recursive)
{
    ScriptableVec children;
    GetObjects(children);
    for (CScriptable* child : children)
        child->MarkDelete(genEvent, recursive);
}

void CScriptable::PurgeDeleted()
{
    std::vector<CScriptable*> deleted;
    deleted.swap(Objects().deleted);
    for (CScriptable* object : deleted)
        object->GetMetaClass().Destroy(object);
}

// --- registries --------------------------------------------------------------------

CHandleRegistry& CHandleRegistry::Instance()
{
    static CHandleRegistry instance;
    return instance;
}

CScriptable* CHandleRegistry::Find(ObjectHandle handle) const
{
    const auto& table = Objects().byHandle;
    auto it = table.find(handle);
    return it == table.end() ? nullptr : it->second;
}

size_t CHandleRegistry::CountForTest() const
{
    return Objects().byHandle.size();
}

ObjectHandle CHandleRegistry::Add(CScriptable* object)
{
    ObjectTable& t = Objects();
    const ObjectHandle h = t.next++;
    t.byHandle[h] = object;
    return h;
}

void CHandleRegistry::Remove(ObjectHandle handle)
{
    Objects().byHandle.erase(handle);
}

CScriptable* CScriptableCreator::Create(ClassId classId, CScriptable* parent, bool createDefaultChild, bool, int)
{
    const CMetaClass* meta = CMetaClassManager::Instance().GetClass(classId);
    if (!meta)
        throw CZelInvalidArgument("Unknown class id " + ValueText<uint32_t>::ToText(classId, true));
    if (CreateFailsForTest(classId))
        return nullptr;
    CScriptable* object = meta->Create();
    if (!object)
        throw CZelLogicError("The create function of " + meta->GetName() + " returned no object");
    if (parent)
        parent->AddObject(*object);
    object->OnInit();
    if (createDefaultChild)
        object->OnCreateDefaultChild();
    return object;
}

CRelationManager& CRelationManager::Instance()
{
    static CRelationManager* instance = new CRelationManager();
    return *instance;
}

void CRelationManager::RegisterRelationType(const MetaInfo& tags, uint32_t id, const std::string& name)
{
    for (RelationTypeRecord& r : m_types) {
        if (r.id == id) {
            r = {id, name, tags};
            return;
        }
    }
    m_types.push_back({id, name, tags});
}

void CRelationManager::RegisterRelation(const MetaRelationInfo& relation)
{
    m_relations.push_back(relation);
}

const CRelationManager::RelationTypeRecord* CRelationManager::FindRelationType(uint32_t id) const
{
    for (const RelationTypeRecord& r : m_types)
        if (r.id == id)
            return &r;
    return nullptr;
}

const CRelationManager::RelationTypeRecord* CRelationManager::FindRelationType(const std::string& name) const
{
    for (const RelationTypeRecord& r : m_types)
        if (r.name == name)
            return &r;
    return nullptr;
}

// --- results and projects ------------------------------------------------------------

const CMetaClass& CResult::GetMetaClassStatic()
{
    static const CMetaClass& meta = BuildPlatformMetaClass(CLASS_ID, "Result", &CScriptable::GetMetaClassStatic(),
                                                           &CreateAbstractPlatformObject, &DestroyPlatformObject, {}, false);
    return meta;
}

const CMetaClass& CResult::GetMetaClass() const
{
    return GetMetaClassStatic();
}

const CMetaClass& CProject::GetMetaClassStatic()
{
    static const CMetaClass& meta = BuildPlatformMetaClass(CLASS_ID, "Project", &CScriptable::GetMetaClassStatic(),
                                                           &CreatePlatformObject<CProject>, &DestroyPlatformObject, {});
    return meta;
}

const CMetaClass& CProject::GetMetaClass() const
{
    return GetMetaClassStatic();
}

CProject::CProject()
{
    if (!ActiveProject())
        ActiveProject() = this;
}

CProject* CProject::GetCurrentActiveInstance()
{
    return ActiveProject();
}

void CProject::MakeActive()
{
    ActiveProject() = this;
}

CProject::~CProject()
{
    OnMarkDelete();
}

void CProject::OnMarkDelete()
{
    if (ActiveProject() == this)
        ActiveProject() = nullptr;
}

namespace {
// Registered at load, as the host's own classes are.
const bool s_registered = (CScriptable::GetMetaClassStatic(), CResult::GetMetaClassStatic(),
                           CProject::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::framework
