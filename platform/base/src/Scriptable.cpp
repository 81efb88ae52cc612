#include "framework/Scriptable.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "HandleTable.h"
#include "framework/PlatformMeta.h"

namespace zel::framework {

namespace {

struct ObjectTable {
    CHandleTable byHandle{0x1000};
    /// The objects marked deleted and not yet freed, in the order they were
    /// marked, linked through the objects themselves (each names the next by
    /// its handle): marking one allocates nothing.
    ObjectHandle firstDeleted = 0;
    CScriptable* lastDeleted = nullptr;
    /// The objects held alive, once per hold (a few: the commands running).
    std::vector<const CScriptable*> kept;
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

/// Frees an object whose creation failed, and the children it made: no one
/// else knows of them yet.
void DestroyUnfinished(CScriptable& object) noexcept
{
    while (CScriptable* child = object.GetObject(CScriptable::CLASS_ID))
        DestroyUnfinished(*child);
    object.GetMetaClass().Destroy(&object);
}

} // namespace

struct CScriptable::Edge {
    uint32_t type;
    /// By side: [FORWARD] the source, whose outgoing list holds the edge,
    /// [BACKWARD] the target, whose incoming list holds it.
    CScriptable* end[2];
    Edge* prev[2] = {nullptr, nullptr};
    Edge* next[2] = {nullptr, nullptr};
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
    // Deleted without MarkDelete (a destroy function): drop its delegates.
    if (!IsDeleted())
        for (CMetaProperty* p : m_onModifiedRegistrations)
            p->DropRegistrations(this);
    // Edges made since MarkDelete go too: their nodes belong to both ends.
    DetachAll();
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
        ThrowNoProperty(id);
    return *p;
}

Property& CScriptable::FindPropertyForWrite(PropId id)
{
    Property* p = GetDataStore().GetProperty(id);
    if (!p)
        ThrowNoProperty(id);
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
        ThrowNoProperty(id);
    const_cast<CMetaProperty*>(meta)->RegisterOnModified(this, delegate);
}

const CScriptable::EdgeList* CScriptable::FindList(int side, uint32_t type) const
{
    for (const EdgeList& list : m_edges)
        if (list.type == type && list.side == side)
            return &list;
    return nullptr;
}

CScriptable::EdgeList* CScriptable::FindList(int side, uint32_t type)
{
    return const_cast<EdgeList*>(std::as_const(*this).FindList(side, type));
}

CScriptable::EdgeList& CScriptable::ListOf(int side, uint32_t type)
{
    if (EdgeList* list = FindList(side, type))
        return *list;
    return m_edges.emplace_back(EdgeList{.type = type, .side = static_cast<uint8_t>(side)});
}

CScriptable::Edge* CScriptable::FindEdge(const CScriptable& source, const CScriptable& target, uint32_t type)
{
    const EdgeList* out = source.FindList(RelationType::FORWARD, type);
    const EdgeList* in = target.FindList(RelationType::BACKWARD, type);
    if (!out || !in)
        return nullptr;
    // The edge is on both lists: walk them side by side, so that the search
    // ends with the shorter (a child's list of parents holds one edge).
    constexpr int FORWARD = RelationType::FORWARD, BACKWARD = RelationType::BACKWARD;
    for (Edge *outgoing = out->first, *incoming = in->first; outgoing && incoming;
         outgoing = outgoing->next[FORWARD], incoming = incoming->next[BACKWARD]) {
        if (outgoing->end[BACKWARD] == &target)
            return outgoing;
        if (incoming->end[FORWARD] == &source)
            return incoming;
    }
    return nullptr;
}

/// For each long list, the first edge of each class of far end, in list
/// order: a look-up by class reads the list's classes, not its edges. Most
/// lists are short (a child's parent, an interface's few relations) and are
/// walked, so they cost nothing here; the heads of the few long ones live
/// beside the objects.
struct CScriptable::ClassIndex {
    /// Edges from which a list keeps its heads.
    static constexpr uint8_t LONG = 8;

    struct Head {
        const CMetaClass* cls;
        Edge* first;
    };
    using Heads = std::vector<Head>;
    struct Key {
        const CScriptable* owner;
        uint32_t type;
        int side;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept
        {
            return std::hash<const void*>()(key.owner) ^ (size_t{key.type} << 1 | size_t(key.side));
        }
    };

    static std::unordered_map<Key, Heads, KeyHash>& Table()
    {
        // Never destroyed, as the objects' table.
        static auto* table = new std::unordered_map<Key, Heads, KeyHash>();
        return *table;
    }
    static Key KeyOf(const CScriptable& owner, const EdgeList& list) { return {&owner, list.type, list.side}; }
    static Heads& Of(const CScriptable& owner, const EdgeList& list) { return Table().find(KeyOf(owner, list))->second; }
    static const CMetaClass& FarClass(const Edge& edge, int side) { return edge.end[1 - side]->GetMetaClass(); }
    static bool Has(const Heads& heads, const CMetaClass& cls)
    {
        return std::any_of(heads.begin(), heads.end(), [&](const Head& head) { return head.cls == &cls; });
    }

    /// Makes the owner's list keep its heads when one edge more makes it
    /// long, and room among them for an edge to a far end of the class. On
    /// std::bad_alloc the list's edges are as they were (an index made stays,
    /// true of the list).
    static void Prepare(const CScriptable& owner, EdgeList& list, const CMetaClass& farClass)
    {
        if (!list.indexed) {
            if (list.length + 1 < LONG)
                return;
            Heads heads;
            for (Edge* e = list.first; e; e = e->next[list.side])
                if (!Has(heads, FarClass(*e, list.side)))
                    heads.push_back({&FarClass(*e, list.side), e});
            Table().insert_or_assign(KeyOf(owner, list), std::move(heads));
            list.indexed = true;
        }
        Heads& heads = Of(owner, list);
        if (!Has(heads, farClass) && heads.size() == heads.capacity())
            heads.reserve(2 * heads.size() + 1);
    }

    /// For an edge about to go at the end of the list, within the room
    /// Prepare made.
    static void Add(const CScriptable& owner, EdgeList& list, Edge* edge) noexcept
    {
        if (!list.indexed) {
            ++list.length;
            return;
        }
        Heads& heads = Of(owner, list);
        if (const CMetaClass& cls = FarClass(*edge, list.side); !Has(heads, cls))
            heads.push_back({&cls, edge});
    }

    /// For an edge about to leave the list.
    static void Remove(const CScriptable& owner, EdgeList& list, const Edge* edge) noexcept
    {
        if (!list.indexed) {
            --list.length;
            return;
        }
        if (list.first == edge && list.last == edge) {
            Table().erase(KeyOf(owner, list));
            list.indexed = false;
            list.length = 0;
            return;
        }
        Heads& heads = Of(owner, list);
        const int side = list.side;
        auto at = std::find_if(heads.begin(), heads.end(), [&](const Head& head) { return head.first == edge; });
        if (at == heads.end())
            return;
        // The class's next edge heads it now, behind the heads it passes on
        // the way. A class's head only moves on, so the walks pass each edge
        // at most once for each class.
        auto passed = at + 1;
        Edge* next = edge->next[side];
        for (; next && &FarClass(*next, side) != at->cls; next = next->next[side])
            if (passed != heads.end() && passed->first == next)
                ++passed;
        if (!next) {
            heads.erase(at);
            return;
        }
        at->first = next;
        std::rotate(at, at + 1, passed);
    }

    /// The far end of the list's first edge of a class, for a list that keeps its heads.
    static CScriptable* First(const CScriptable& owner, const EdgeList& list, ClassId classId)
    {
        for (const Head& head : Of(owner, list))
            if (head.cls->IsTypeOf(classId))
                return head.first->end[1 - list.side];
        return nullptr;
    }
};

void CScriptable::PrepareLink(const Edge& edge)
{
    for (int side : {RelationType::FORWARD, RelationType::BACKWARD}) {
        CScriptable& owner = *edge.end[side];
        ClassIndex::Prepare(owner, owner.ListOf(side, edge.type), ClassIndex::FarClass(edge, side));
    }
}

void CScriptable::Link(Edge* edge) noexcept
{
    for (int side : {RelationType::FORWARD, RelationType::BACKWARD}) {
        CScriptable& owner = *edge->end[side];
        EdgeList& list = *owner.FindList(side, edge->type);
        ClassIndex::Add(owner, list, edge);
        edge->prev[side] = list.last;
        (list.last ? list.last->next[side] : list.first) = edge;
        list.last = edge;
    }
}

void CScriptable::Unlink(Edge* edge) noexcept
{
    for (int side : {RelationType::FORWARD, RelationType::BACKWARD}) {
        CScriptable& owner = *edge->end[side];
        EdgeList& list = *owner.FindList(side, edge->type);
        ClassIndex::Remove(owner, list, edge);
        (edge->prev[side] ? edge->prev[side]->next[side] : list.first) = edge->next[side];
        (edge->next[side] ? edge->next[side]->prev[side] : list.last) = edge->prev[side];
    }
    delete edge;
}

void CScriptable::RefuseOwnAncestor(const CScriptable& parent, const CScriptable& child)
{
    for (const CScriptable* up = &parent; up; up = up->GetParent())
        if (up == &child)
            throw CZelInvalidArgument("Object " + std::to_string(child.GetObjectHandle()) +
                                      " cannot become a child of its own descendant " +
                                      std::to_string(parent.GetObjectHandle()));
}

bool CScriptable::AddObject(CScriptable& other, RelationType type, bool, std::string*, bool)
{
    CScriptable& src = type.dir == RelationType::FORWARD ? *this : other;
    CScriptable& dst = type.dir == RelationType::FORWARD ? other : *this;
    if (&src == &dst || FindEdge(src, dst, type.id))
        return false;
    const bool parentChild = type.id == RelationType::PARENT_CHILD;
    if (parentChild)
        RefuseOwnAncestor(src, dst);
    // What can fail comes first; nothing is linked until it has.
    auto edge = std::make_unique<Edge>(Edge{.type = type.id, .end = {&src, &dst}});
    PrepareLink(*edge);
    // An object has one parent: the old edge goes once the new one is in.
    const EdgeList* parents = parentChild ? dst.FindList(RelationType::BACKWARD, type.id) : nullptr;
    Edge* old = parents ? parents->first : nullptr;
    Link(edge.release());
    if (old)
        Unlink(old);
    return true;
}

bool CScriptable::RemoveObject(CScriptable& other, RelationType type, bool, std::string*, bool)
{
    CScriptable& src = type.dir == RelationType::FORWARD ? *this : other;
    CScriptable& dst = type.dir == RelationType::FORWARD ? other : *this;
    Edge* edge = FindEdge(src, dst, type.id);
    if (!edge)
        return false;
    Unlink(edge);
    return true;
}

CScriptable* CScriptable::GetParent() const
{
    const EdgeList* parents = FindList(RelationType::BACKWARD, RelationType::PARENT_CHILD);
    return parents && parents->first ? parents->first->end[RelationType::FORWARD] : nullptr;
}

CScriptable* CScriptable::GetObject(ClassId classId, RelationType type) const
{
    const EdgeList* list = FindList(type.dir, type.id);
    if (list && list->indexed)
        return ClassIndex::First(*this, *list, classId);
    for (const Edge* e = list ? list->first : nullptr; e; e = e->next[type.dir])
        if (CScriptable* far = e->end[1 - type.dir]; far->IsTypeOf(classId))
            return far;
    return nullptr;
}

void CScriptable::GetObjects(ScriptableVec& out, ClassId classId, RelationType type) const
{
    const EdgeList* list = FindList(type.dir, type.id);
    // Every class derives from this one: listing all related objects reads
    // none of them.
    const bool anyClass = classId == CLASS_ID;
    for (const Edge* e = list ? list->first : nullptr; e; e = e->next[type.dir])
        if (CScriptable* far = e->end[1 - type.dir]; anyClass || far->IsTypeOf(classId))
            out.push_back(far);
}

void CScriptable::DetachAll() noexcept
{
    for (EdgeList& list : m_edges)
        while (list.first)
            Unlink(list.first);
    std::vector<EdgeList>().swap(m_edges);
}

void CScriptable::MarkDelete(bool genEvent, bool recursive)
{
    if (IsDeleted())
        return;
    if (recursive)
        MarkChildDelete(genEvent, recursive);
    // A child's OnMarkDelete may have deleted this object: it is listed once.
    if (IsDeleted())
        return;
    m_state = STATE_DELETED;
    OnMarkDelete();
    for (CMetaProperty* p : m_onModifiedRegistrations)
        p->DropRegistrations(this);
    m_onModifiedRegistrations.clear();
    DetachAll();
    ListDeleted();
}

void CScriptable::MarkChildDelete(bool genEvent, bool recursive)
{
    // No copy of the children: a marked child leaves the list (and its
    // OnMarkDelete may change the list), so the walk starts again at the
    // first child not yet deleted.
    while (CScriptable* child = FirstLiveChild())
        child->MarkDelete(genEvent, recursive);
}

CScriptable* CScriptable::FirstLiveChild() const
{
    constexpr int FORWARD = RelationType::FORWARD, BACKWARD = RelationType::BACKWARD;
    const EdgeList* children = FindList(FORWARD, RelationType::PARENT_CHILD);
    for (const Edge* e = children ? children->first : nullptr; e; e = e->next[FORWARD])
        if (!e->end[BACKWARD]->IsDeleted())
            return e->end[BACKWARD];
    return nullptr;
}

void CScriptable::ListDeleted() noexcept
{
    ObjectTable& table = Objects();
    (table.lastDeleted ? table.lastDeleted->m_nextDeleted : table.firstDeleted) = m_handle;
    table.lastDeleted = this;
}

void CScriptable::PurgeDeleted()
{
    ObjectTable& table = Objects();
    ObjectHandle next = std::exchange(table.firstDeleted, 0);
    table.lastDeleted = nullptr;
    while (next != 0) {
        CScriptable* object = table.byHandle.Find(next);
        next = std::exchange(object->m_nextDeleted, 0);
        if (std::find(table.kept.begin(), table.kept.end(), object) != table.kept.end())
            object->ListDeleted();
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
    try {
        if (parent)
            parent->AddObject(*object);
        object->OnInit();
        if (createDefaultChild)
            object->OnCreateDefaultChild();
    } catch (...) {
        DestroyUnfinished(*object);
        throw;
    }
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
