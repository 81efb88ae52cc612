#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/MetaClass.h"
#include "framework/Property.h"
#include "framework/Types.h"

namespace zel::framework {

// The stand-in's own (framework/ScriptableForTest.h).
class CHandleRegistryForTest;
class CScriptableCreatorForTest;

/// The root of every framework object: typed properties in a copy-on-write
/// store initialised from the class archetype, relations, a handle and a state.
class CScriptable {
public:
    static constexpr ClassId CLASS_ID = 0x00001000;
    static constexpr PropId PROP_NAME = 0x00001001;

    static const CMetaClass& GetMetaClassStatic();
    virtual const CMetaClass& GetMetaClass() const;
    virtual bool IsSingleton() const { return false; }

    /// Hooks the creator runs after construction, in this order.
    virtual bool OnInit() { return true; }
    virtual bool OnCreateDefaultChild() { return true; }
    /// Runs when the object is marked deleted.
    virtual void OnMarkDelete() {}

    ObjectHandle GetObjectHandle() const { return m_handle; }
    std::string GetName() const { return GetString(PROP_NAME); }
    void SetName(const std::string& name) { Set(PROP_NAME, name); }
    CScriptable* GetParent() const;
    bool IsTypeOf(ClassId id) const { return GetMetaClass().IsTypeOf(id); }
    ClassId GetClassId() const { return GetMetaClass().GetClassId(); }

    int GetObjectState() const { return m_state; }
    void SetObjectState(int state) { m_state = state; }
    bool IsDeleted() const { return m_state == STATE_DELETED || m_state == STATE_DELETED_LOCAL; }
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }
    /// True when the object has changes not yet applied: it is dirty or was
    /// created since the last apply. With checkChildren, a dirty descendant counts.
    bool IsObjectDirty(bool checkChildren = false) const;

    /// Marks this object and its children deleted and detaches it from every
    /// relation. Memory is released by PurgeDeleted. Allocates nothing
    /// itself: when memory runs out, only an OnMarkDelete that allocates
    /// can make it fail.
    void MarkDelete(bool genEvent = true, bool recursive = true);
    /// Marks every child deleted, allocating nothing of its own as MarkDelete.
    void MarkChildDelete(bool genEvent = true, bool recursive = true);
    /// Frees the objects marked deleted so far, but for those held alive.
    /// Allocates nothing of its own.
    static void PurgeDeleted();

    /// Keeps an object's memory while it is held, as the framework keeps a
    /// command it runs: an object deleted meanwhile stays until the first
    /// PurgeDeleted after the last hold on it ends.
    class CKeepAlive {
    public:
        explicit CKeepAlive(const CScriptable& object);
        ~CKeepAlive();
        CKeepAlive(const CKeepAlive&) = delete;
        CKeepAlive& operator=(const CKeepAlive&) = delete;

    private:
        const CScriptable* m_object;
    };

    // Relations. Parent-child is type 1; the parent holds its children.
    /// False when the relation is already there. The trailing arguments are
    /// the host's event and error-report switches; the stand-in reports through
    /// the return value only. A parent-child edge moves the child from its
    /// old parent; one that would make an object its own ancestor throws
    /// CZelInvalidArgument. Running out of memory (std::bad_alloc) changes
    /// nothing: a moved child stays under its old parent.
    bool AddObject(CScriptable& other, RelationType type = RelationType::ParentChild(), bool genEvent = true,
                   std::string* errorText = nullptr, bool checkCardinality = true);
    bool RemoveObject(CScriptable& other, RelationType type = RelationType::ParentChild(), bool genEvent = true,
                      std::string* errorText = nullptr, bool checkCardinality = true);
    /// The first related object of the class (subclasses count), or nullptr.
    /// Reads the classes of the related objects, not each of them.
    CScriptable* GetObject(ClassId classId, RelationType type = RelationType::ParentChild()) const;
    /// Appends the related objects of the class, in the order they were related.
    void GetObjects(ScriptableVec& out, ClassId classId = CScriptable::CLASS_ID,
                    RelationType type = RelationType::ParentChild()) const;
    template <class T>
    T* GetObjectT(RelationType type = RelationType::ParentChild()) const
    {
        return dynamic_cast<T*>(GetObject(T::CLASS_ID, type));
    }

    // Properties by id.
    CowDataStore& GetDataStore()
    {
        if (!m_storeBound)
            BindDataStore();
        return m_store;
    }
    const CowDataStore& GetDataStore() const { return const_cast<CScriptable*>(this)->GetDataStore(); }
    bool HasProperty(PropId id) const { return GetDataStore().GetProperty(id) != nullptr; }

    uint8_t GetU8(PropId id) const { return GetT<uint8_t>(id); }
    uint16_t GetU16(PropId id) const { return GetT<uint16_t>(id); }
    uint32_t GetU32(PropId id) const { return GetT<uint32_t>(id); }
    uint64_t GetU64(PropId id) const { return GetT<uint64_t>(id); }
    int32_t GetS32(PropId id) const { return GetT<int32_t>(id); }
    double GetDouble(PropId id) const { return GetT<double>(id); }
    bool GetBool(PropId id) const { return GetT<bool>(id); }
    std::string GetString(PropId id) const { return GetT<std::string>(id); }
    common::CIpAddress GetIp(PropId id) const { return GetT<common::CIpAddress>(id); }
    common::CIpv6Address GetIpv6(PropId id) const { return GetT<common::CIpv6Address>(id); }

    /// The value of any property as text.
    void Get(PropId id, std::string& text) const { text = FindProperty(id).ToString(); }
    /// A string property takes the text as it is; any other parses it.
    void Set(PropId id, const std::string& text);
    void Set(PropId id, const char* text) { Set(id, std::string(text)); }
    /// Sets a typed value; a holder of another type takes the value through its text.
    template <class T>
    void Set(PropId id, const T& value)
    {
        SetValue(FindPropertyForWrite(id), value);
    }
    template <class T>
    CollectionProperty<T>& GetCollection(PropId id)
    {
        auto* c = dynamic_cast<CollectionProperty<T>*>(&FindPropertyForWrite(id));
        if (!c)
            throw CZelBadCast("Property " + std::to_string(id) + " is not a list of the requested type");
        c->SetOwner(this);
        return *c;
    }
    template <class T>
    const CollectionProperty<T>& GetCollection(PropId id) const
    {
        auto* c = dynamic_cast<const CollectionProperty<T>*>(&FindProperty(id));
        if (!c)
            throw CZelBadCast("Property " + std::to_string(id) + " is not a list of the requested type");
        return *c;
    }

    /// Runs the on-modified delegates of a property and marks the object dirty.
    void PropertyChanged(PropId id);
    /// On-modified delegates of one property of this object.
    void RegisterPropertyChangeDelegate(PropId id, const OnModifiedDelegate& delegate);

    virtual ~CScriptable();
    CScriptable(const CScriptable&) = delete;
    CScriptable& operator=(const CScriptable&) = delete;

protected:
    CScriptable();

private:
    friend class CMetaProperty;

    /// One relation: a node in the list of its type on each of its ends.
    struct Edge;
    /// The edges of one type on one side (RelationType::dir: FORWARD for the
    /// source's outgoing ones, BACKWARD for the target's incoming ones), in
    /// the order they were made.
    struct EdgeList {
        uint32_t type;
        uint8_t side;
        /// A list that reached ClassIndex::LONG edges keeps the first edge of
        /// each class of far end (until it is empty again); a shorter one is
        /// walked.
        bool indexed = false;
        /// The edges of a list that keeps no index (fewer than LONG).
        uint8_t length = 0;
        Edge* first = nullptr;
        Edge* last = nullptr;
    };
    /// The class heads of long lists, kept beside the objects.
    struct ClassIndex;

    const Property& FindProperty(PropId id) const;
    Property& FindPropertyForWrite(PropId id);
    [[noreturn]] void ThrowNoProperty(PropId id) const;
    template <class T>
    void SetValue(Property& p, const T& value)
    {
        bool changed;
        if (auto* typed = p.AsValue<T>()) {
            changed = typed->Set(value);
        } else {
            const std::string before = p.ToString();
            p.FromString(ValueText<T>::ToText(value));
            changed = p.ToString() != before;
        }
        if (changed)
            NotifyChanged(&p.GetMetaProperty());
    }
    /// PropertyChanged with the property's meta at hand (a written property
    /// holds its own), or null for an id the class chain does not know.
    void NotifyChanged(const CMetaProperty* meta);
    void BindDataStore();
    template <class T>
    T GetT(PropId id) const
    {
        const Property& p = FindProperty(id);
        if (auto* typed = p.AsValue<T>())
            return typed->Get();
        T value{};
        if (!ValueText<T>::FromText(p.ToString(), value))
            throw CZelBadCast("Property " + p.GetMetaProperty().GetName() + " does not hold a value of the requested type");
        return value;
    }
    const EdgeList* FindList(int side, uint32_t type) const;
    EdgeList* FindList(int side, uint32_t type);
    /// The list of a type on a side, made when the object has none yet.
    EdgeList& ListOf(int side, uint32_t type);
    /// The edge of a type from source to target, or null.
    static Edge* FindEdge(const CScriptable& source, const CScriptable& target, uint32_t type);
    /// Makes what linking the edge needs on both its ends (their lists and
    /// their class indexes' room), so that Link cannot fail.
    static void PrepareLink(const Edge& edge);
    /// Puts a prepared edge at the end of the lists of both its ends.
    static void Link(Edge* edge) noexcept;
    /// Takes the edge out of the lists of both its ends and frees it.
    static void Unlink(Edge* edge) noexcept;
    /// Throws CZelInvalidArgument where `child` is `parent` or one of its ancestors.
    static void RefuseOwnAncestor(const CScriptable& parent, const CScriptable& child);
    void DetachAll() noexcept;
    /// The first child not marked deleted, or null.
    CScriptable* FirstLiveChild() const;
    /// Puts a marked object at the end of the objects PurgeDeleted frees.
    void ListDeleted() noexcept;

    ObjectHandle m_handle;
    int m_state = STATE_CREATED;
    bool m_dirty = false;
    mutable bool m_storeBound = false;
    /// While the object waits for PurgeDeleted: the handle of the object
    /// marked deleted after it, 0 for none. A handle, not a pointer, fits
    /// beside the flags: the objects keep their size.
    ObjectHandle m_nextDeleted = 0;
    /// One list per relation type and side that the object has taken part
    /// in: a look-up by type reads a few of them, whatever the number of
    /// edges of the other types (an object's children among them).
    std::vector<EdgeList> m_edges;
    // The archetype is bound on first use, as the class is not known during
    // construction.
    mutable CowDataStore m_store;
    std::vector<CMetaProperty*> m_onModifiedRegistrations;
};

/// Objects by handle.
class CHandleRegistry {
public:
    static CHandleRegistry& Instance();
    /// The object of a handle, or nullptr.
    CScriptable* Find(ObjectHandle handle) const;
    template <class T>
    T* FindT(ObjectHandle handle) const { return dynamic_cast<T*>(Find(handle)); }

private:
    friend class CScriptable;
    friend class CHandleRegistryForTest;
    size_t Count() const;
    ObjectHandle Add(CScriptable* object);
    void Remove(ObjectHandle handle);
};

/// Creates objects by class id: the class's create function, then OnInit,
/// then OnCreateDefaultChild.
class CScriptableCreator {
public:
    /// Null, with nothing created, for a class whose creation a test made fail.
    /// A creation that throws (a hook, or running out of memory) frees the
    /// object and the children it made before the exception goes on: the
    /// parent lists nothing new.
    CScriptable* Create(ClassId classId, CScriptable* parent = nullptr, bool createDefaultChild = true,
                        bool genEvent = true, int flags = 0);
    template <class T>
    T* CreateT(CScriptable* parent = nullptr, bool createDefaultChild = true)
    {
        return dynamic_cast<T*>(Create(T::CLASS_ID, parent, createDefaultChild));
    }

private:
    friend class CScriptableCreatorForTest;
    /// From now on Create of exactly this class id gives null.
    static void FailCreate(ClassId classId);
    static void ClearCreateFailures();
    static bool CreateFails(ClassId classId);
};

/// The registered relation types and the classes' declared relations.
class CRelationManager {
public:
    struct RelationTypeRecord {
        uint32_t id;
        std::string name;
        MetaInfo tags;
    };

    static CRelationManager& Instance();

    /// Keeps its own copy of the record.
    void RegisterRelationType(const MetaInfo& tags, uint32_t id, const std::string& name);
    /// Accepts a declared relation whose type is registered later.
    void RegisterRelation(const MetaRelationInfo& relation);

    const RelationTypeRecord* FindRelationType(uint32_t id) const;
    const RelationTypeRecord* FindRelationType(const std::string& name) const;
    const std::vector<RelationTypeRecord>& GetRelationTypes() const { return m_types; }
    const std::vector<MetaRelationInfo>& GetRelations() const { return m_relations; }

private:
    std::vector<RelationTypeRecord> m_types;
    std::vector<MetaRelationInfo> m_relations;
};

class CResult : public CScriptable {
public:
    static constexpr ClassId CLASS_ID = 0x00004000;
    static const CMetaClass& GetMetaClassStatic();
    const CMetaClass& GetMetaClass() const override;

protected:
    CResult() = default;
};

/// A project: parent of ports and routers. The first project created is the
/// active one until another is made active or it is deleted.
class CProject : public CScriptable {
public:
    static constexpr ClassId CLASS_ID = 0x00003000;
    static const CMetaClass& GetMetaClassStatic();
    const CMetaClass& GetMetaClass() const override;

    static CProject* GetCurrentActiveInstance();
    void MakeActive();
    /// Creates one child of each class that a declared parent-child relation
    /// from the project requires (minOccurs at least 1) and that the project
    /// lacks.
    bool OnCreateDefaultChild() override;
    void OnMarkDelete() override;
    ~CProject() override;

protected:
    ZEL_PLATFORM_CREATABLE;
    CProject();
};

} // namespace zel::framework
