#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Delegate.h"
#include "framework/MetaInfo.h"
#include "framework/Types.h"

namespace zel::framework {

class CScriptable;
class CowDataStore;
class CMetaPropertyForTest;
class CMetaClassManagerForTest;

using OnModifiedDelegate = Delegate<fastdelegate::FastDelegate2<CScriptable*, PropId>>;

class CMetaProperty {
public:
    CMetaProperty() = default;
    CMetaProperty(const CMetaProperty&) = delete;
    CMetaProperty& operator=(const CMetaProperty&) = delete;

    void SetMetaInfo(const MetaPropertyInfo& info) { m_info = info; }
    const MetaPropertyInfo& GetMetaInfo() const { return m_info; }
    PropId GetPropertyId() const { return m_info.id; }
    const std::string& GetName() const { return m_info.name; }
    const PropValidatorImpl* GetValidator() const { return m_info.validator.impl.get(); }
    bool IsHexFormat() const;
    /// The enumeration the property refers to, or nullptr.
    const MetaEnumerationInfo* GetEnumeration() const;

    void AddAttribute(const AttributeType* attribute) { m_attributes.push_back(attribute); }
    const AttributeType* FindAttribute(uint32_t typeId) const;
    const std::vector<const AttributeType*>& GetAttributes() const { return m_attributes; }

    /// Calls `delegate` with the changed object and this property's id when
    /// the property of `object` changes, or of any object when `object` is
    /// null. Registrations of an object end when the object is deleted.
    void RegisterOnModified(const CScriptable* object, const OnModifiedDelegate& delegate);
    void UnregisterOnModified(const CScriptable* object, const OnModifiedDelegate& delegate);
    void NotifyModified(CScriptable& object) const;
    void DropRegistrations(const CScriptable* object);

private:
    friend class CMetaPropertyForTest;
    size_t RegistrationCount() const;

    MetaPropertyInfo m_info;
    std::vector<const AttributeType*> m_attributes;
    std::map<const CScriptable*, OnModifiedDelegate> m_onModified;
};

class CMetaClass;

/// Walks every meta property of a class, the root class's first (the order of
/// CMetaClass::GetAllProperties).
class CMetaPropertyIterator {
public:
    CMetaPropertyIterator(const CMetaClass& metaClass, bool atEnd);

    const CMetaProperty& operator*() const { return *(*m_all)[m_pos]; }
    const CMetaProperty* operator->() const { return (*m_all)[m_pos]; }
    CMetaPropertyIterator& operator++()
    {
        ++m_pos;
        return *this;
    }
    bool operator==(const CMetaPropertyIterator& other) const
    {
        return m_class == other.m_class && m_pos == other.m_pos;
    }

private:
    const CMetaClass* m_class;
    std::shared_ptr<const std::vector<const CMetaProperty*>> m_all;
    size_t m_pos;
};

class CMetaClass {
public:
    using CreateFn = CScriptable* (*)();
    using DestroyFn = void (*)(CScriptable*);

    CMetaClass(const MetaClassInfo& info, const CMetaClass* parent, CreateFn create, DestroyFn destroy);
    CMetaClass(const CMetaClass&) = delete;
    CMetaClass& operator=(const CMetaClass&) = delete;

    ClassId GetClassId() const { return m_info.id; }
    const std::string& GetName() const { return m_info.name; }
    const MetaClassInfo& GetMetaInfo() const { return m_info; }
    const CMetaClass* GetParent() const { return m_parent; }
    /// True for this class and every class derived from it. Inline: it runs
    /// for every edge an object walk looks at.
    bool IsTypeOf(ClassId id) const
    {
        // Most checks end at the class itself or at the root, the first ancestor.
        if (m_info.id == id)
            return true;
        for (const ClassId ancestor : m_ancestors)
            if (ancestor == id)
                return true;
        return false;
    }

    void AddProperty(CMetaProperty* property);
    /// The meta property of an id, of this class or an ancestor; nullptr when none.
    const CMetaProperty* FindProperty(PropId id) const;
    const CMetaProperty* FindProperty(const std::string& name) const;
    /// This class's own properties, in the order they were added.
    const std::vector<CMetaProperty*>& GetProperties() const { return m_properties; }
    /// Every property of the class, the root's first.
    std::vector<const CMetaProperty*> GetAllProperties() const;
    CMetaPropertyIterator PropertyBegin() const { return CMetaPropertyIterator(*this, false); }
    CMetaPropertyIterator PropertyEnd() const { return CMetaPropertyIterator(*this, true); }

    void AddAttribute(const AttributeType* attribute) { m_attributes.push_back(attribute); }
    /// An attribute of this class or an ancestor.
    const AttributeType* FindAttribute(uint32_t typeId) const;
    const std::vector<const AttributeType*>& GetAttributes() const { return m_attributes; }

    /// Takes ownership of the store.
    void SetArchetypeDataStore(CowDataStore* store);
    const CowDataStore* GetArchetypeDataStore() const { return m_archetype; }

    /// An enumeration declared by this class.
    const MetaEnumerationInfo* FindEnumeration(const std::string& name) const { return m_info.FindEnumeration(name); }

    /// A new object through the class's create function, not yet initialised.
    CScriptable* Create() const { return m_create(); }
    void Destroy(CScriptable* object) const { m_destroy(object); }

    ~CMetaClass();

private:
    MetaClassInfo m_info;
    const CMetaClass* m_parent;
    /// The ids of the ancestors, the root's first: a type check reads one
    /// array instead of following the parents.
    std::vector<ClassId> m_ancestors;
    CreateFn m_create;
    DestroyFn m_destroy;
    std::vector<CMetaProperty*> m_properties;
    std::vector<const AttributeType*> m_attributes;
    CowDataStore* m_archetype = nullptr;
};

class CMetaClassManager {
public:
    static CMetaClassManager& Instance();

    /// Registers a class once; a second registration of the same id is ignored.
    void Register(const CMetaClass& metaClass);
    const CMetaClass* GetClass(ClassId id) const;
    const CMetaClass* GetClass(const std::string& name) const;
    /// Classes in registration order.
    const std::vector<const CMetaClass*>& GetClasses() const { return m_ordered; }

private:
    friend class CMetaClassManagerForTest;
    size_t RegistrationCount(ClassId id) const;

    std::map<ClassId, const CMetaClass*> m_byId;
    std::map<ClassId, size_t> m_registrations;
    std::vector<const CMetaClass*> m_ordered;
};

} // namespace zel::framework
