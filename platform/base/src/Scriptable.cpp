#include "framework/Scriptable.h"

#include <algorithm>
#include <map>

#include "HandleTable.h"
#include "framework/PlatformMeta.h"
#include "framework/PropertySlot.h"

namespace zel::framework {

namespace {

struct ObjectTable {
    CHandleTable byHandle{0x1000};
    std::vector<CScriptable*> deleted;
    /// The objects held alive, once per hold (a few: the commands running).
    std::vector<const CScriptable*> kept;
    /// Deletions running (nested ones count).
    int deleting = 0;
    /// The objects with blank edges (a null owner was destroyed meanwhile),
    /// with where to look first for the next edge to blank in the outgoing
    /// [0] and incoming [1] list: related objects go in list order, so that
    /// is just after the last one blanked.
    struct Pruned {
        CScriptable* owner;
        size_t next[2];
    };
    std::vector<Pruned> pruned;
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

class CScriptable::CDeletionScope {
public:
    CDeletionScope() { ++Objects().deleting; }
    ~CDeletionScope()
    {
        ObjectTable& table = Objects();
        if (--table.deleting != 0)
            return;
        auto blank = [](const Edge& e) { return e.other == nullptr; };
        for (const ObjectTable::Pruned& entry : table.pruned) {
            if (!entry.owner)
                continue;
            std::erase_if(entry.owner->m_out, blank);
            std::erase_if(entry.owner->m_in, blank);
            entry.owner->m_pruneSlot = 0;
        }
        std::vector<ObjectTable::Pruned>().swap(table.pruned);
    }
    CDeletionScope(const CDeletionScope&) = delete;
    CDeletionScope& operator=(const CDeletionScope&) = delete;
};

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
    if (m_pruneSlot != 0)
        Objects().pruned[m_pruneSlot - 1].owner = nullptr;
    CHandleRegistry::Instance().Remove(m_handle);
}

void CScriptable::BindDataStore()
{
    m_store.BindArchetype(GetMetaClass().GetArchetypeDataStore());
    m_storeBound = true;
}

void CScriptable::ThrowNoProperty(PropId id) const
{
    throw CZelInvalidArgument("Class " + GetMetaClass().GetName() + " has no property " + ValueText<uint32_t>::ToText(id, true));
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

CPropertySlot::CPropertySlot(const CMetaClass& metaClass, PropId id)
    : m_id(id), m_archetype(metaClass.GetArchetypeDataStore()),
      m_slot(m_archetype ? m_archetype->GetSlot(id) : CowDataStore::NO_SLOT)
{
}

const Property& CPropertySlot::Find(const CScriptable& object) const
{
    const Property* p = object.GetDataStore().GetProperty(m_id, m_archetype, m_slot);
    if (!p)
        object.ThrowNoProperty(m_id);
    return *p;
}

Property& CPropertySlot::Find(CScriptable& object) const
{
    Property* p = object.GetDataStore().GetProperty(m_id, m_archetype, m_slot);
    if (!p)
        object.ThrowNoProperty(m_id);
    return *p;
}

void CScriptable::Set(PropId id, const std::string& text)
{
    if (const auto* held = FindProperty(id).AsValue<std::string>(); held && held->Get() == text)
        return held->Check(text);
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
        NotifyChanged(&p.GetMetaProperty());
}

void CScriptable::PropertyChanged(PropId id)
{
    NotifyChanged(GetMetaClass().FindProperty(id));
}

void CScriptable::NotifyChanged(const CMetaProperty* meta)
{
    m_dirty = true;
    if (m_state == STATE_CLEAN)
        m_state = STATE_MODIFIED;
    if (meta)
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
    if (type.id == RelationType::PARENT_CHILD)
        dst.m_parent = &src;
    return true;
}

bool CScriptable::RemoveObject(CScriptable& other, RelationType type, bool, std::string*, bool)
{
    CScriptable& src = type.dir == RelationType::FORWARD ? *this : other;
    CScriptable& dst = type.dir == RelationType::FORWARD ? other : *this;
    const bool removed = src.DropEdge(true, type.id, &dst);
    dst.DropEdge(false, type.id, &src);
    return removed;
}

bool CScriptable::DropEdge(bool outgoing, uint32_t type, const CScriptable* other)
{
    std::vector<Edge>& edges = outgoing ? m_out : m_in;
    auto match = [&](const Edge& e) { return e.type == type && e.other == other; };
    // An object has one parent edge that is not blank: the parent's.
    if (!outgoing && type == RelationType::PARENT_CHILD && other == m_parent)
        m_parent = nullptr;
    ObjectTable& table = Objects();
    if (table.deleting == 0)
        return std::erase_if(edges, match) > 0;
    // AddObject keeps an edge once: blanking the first match removes it.
    if (m_pruneSlot == 0) {
        table.pruned.push_back({this, {0, 0}});
        m_pruneSlot = static_cast<uint32_t>(table.pruned.size());
    }
    size_t& next = table.pruned[m_pruneSlot - 1].next[outgoing ? 0 : 1];
    const size_t size = edges.size();
    for (size_t step = 0; step < size; ++step) {
        const size_t i = (next + step) % size;
        if (match(edges[i])) {
            edges[i].other = nullptr;
            next = i + 1;
            return true;
        }
    }
    return false;
}

void CScriptable::GetObjects(ScriptableVec& out, ClassId classId, RelationType type) const
{
    const std::vector<Edge>& edges = type.dir == RelationType::FORWARD ? m_out : m_in;
    // Every class derives from this one: listing all related objects reads
    // none of them, which a walk of a large tree feels in its cache misses.
    const bool anyClass = classId == CLASS_ID;
    for (const Edge& e : edges)
        if (e.type == type.id && e.other && (anyClass || e.other->IsTypeOf(classId)))
            out.push_back(e.other);
}

void CScriptable::DetachAll()
{
    // Every edge goes, so only the far ends need a look-up.
    std::vector<Edge> out;
    std::vector<Edge> in;
    out.swap(m_out);
    in.swap(m_in);
    m_parent = nullptr;
    for (const Edge& e : out)
        if (e.other)
            e.other->DropEdge(false, e.type, this);
    for (const Edge& e : in)
        if (e.other)
            e.other->DropEdge(true, e.type, this);
}

void CScriptable::MarkDelete(bool genEvent, bool recursive)
{
    if (IsDeleted())
        return;
    const CDeletionScope deletion;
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
    const CDeletionScope deletion;
    ScriptableVec children;
    GetObjects(children);
    for (CScriptable* child : children)
        child->MarkDelete(genEvent, recursive);
}

void CScriptable::PurgeDeleted()
{
    ObjectTable& table = Objects();
    std::vector<CScriptable*> deleted;
    deleted.swap(table.deleted);
    for (CScriptable* object : deleted) {
        if (std::find(table.kept.begin(), table.kept.end(), object) != table.kept.end())
            table.deleted.push_back(object);
        else
            object->GetMetaClass().Destroy(object);
    }
}

CScriptable::CKeepAlive::CKeepAlive(const CScriptable& object) : m_object(&object)
{
    Objects().kept.push_back(m_object);
}

CScriptable::CKeepAlive::~CKeepAlive()
{
    std::vector<const CScriptable*>& kept = Objects().kept;
    kept.erase(std::find(kept.rbegin(), kept.rend(), m_object).base() - 1);
}

// --- registries --------------------------------------------------------------------

CHandleRegistry& CHandleRegistry::Instance()
{
    static CHandleRegistry instance;
    return instance;
}

CScriptable* CHandleRegistry::Find(ObjectHandle handle) const
{
    return Objects().byHandle.Find(handle);
}

size_t CHandleRegistry::Count() const
{
    return Objects().byHandle.Size();
}

ObjectHandle CHandleRegistry::Add(CScriptable* object)
{
    return Objects().byHandle.Add(object);
}

void CHandleRegistry::Remove(ObjectHandle handle)
{
    Objects().byHandle.Remove(handle);
}

CScriptable* CScriptableCreator::Create(ClassId classId, CScriptable* parent, bool createDefaultChild, bool, int)
{
    const CMetaClass* meta = CMetaClassManager::Instance().GetClass(classId);
    if (!meta)
        throw CZelInvalidArgument("Unknown class id " + ValueText<uint32_t>::ToText(classId, true));
    if (CreateFails(classId))
        return nullptr;
    CScriptable* object = meta->Create();
    if (!object)
        throw CZelLogicError("The create function of " + meta->GetName() + " returned no object");
    object->m_metaClass = &object->GetMetaClass();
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
