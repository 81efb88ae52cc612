/*
 * Holds the runtime type system: meta classes chained to their parents, with properties, tags and
 * enumerations, a process-wide class registry, and the stores that hold object property values.
 * Lookups on a class walk from it up through its parents, so the nearest definition wins. A
 * DataStore owns its properties and keeps them sorted by id. A CowDataStore falls back to a shared
 * archetype store and copies a property into itself the first time it is fetched through the
 * non-const path. Modification delegates are kept per object and class-wide, and a call-out hook
 * lets a test run code at the nth notification step.
 */
#include "framework/MetaClass.h"
#include "framework/CallOutForTest.h"
#include "framework/Property.h"
#include "framework/Scriptable.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace zel::framework {
namespace {

/// What a test has run at the nth call out (CCallOutForTest::OnCallOut).
struct CallOutHook {
    /// Calls out left until the hooked one; 0 when none is hooked.
    uint64_t countdown = 0;
    // Runs once, when the countdown reaches zero.
    std::function<void()> action;
    // Set when the hooked call out happens, and left set until the hook is replaced.
    bool reached = false;
};

CallOutHook& TheCallOutHook()
{
    static CallOutHook hook;
    return hook;
}

} // namespace

void CCallOutForTest::CallOut()
{
    CallOutHook& hook = TheCallOutHook();
    // With OnCallOut(3, f), the first two calls bring the countdown down to 2 and then 1, and the
    // third brings it to 0 and runs f. After that the countdown stays 0, so later calls do
    // nothing.
    if (hook.countdown == 0 || --hook.countdown != 0)
        return;
    hook.reached = true;
    // The action is moved out and cleared before it runs. It can then set a new hook or reach
    // CallOut again without running itself a second time.
    const std::function<void()> action = std::move(hook.action);
    hook.action = nullptr;
    if (action)
        action();
}

void CCallOutForTest::OnCallOut(uint64_t nth, std::function<void()> action)
{
    // nth 0 clears the hook and drops the action. Any call resets reached.
    TheCallOutHook() = {nth, nth ? std::move(action) : nullptr, false};
}

bool CCallOutForTest::CallOutHookReached()
{
    return TheCallOutHook().reached;
}

void MetaInfo::InitializeTagInfo(const ConstStrPtrPair* table)
{
    // The table ends at the first entry with a null key, and a null table adds nothing. A null
    // value is stored as an empty string. Duplicate keys are all kept, and FindTag returns the
    // first of them.
    for (; table && table->key; ++table)
        m_tags.emplace_back(table->key, table->value ? table->value : "");
}

const std::string* MetaInfo::FindTag(const std::string& key) const
{
    for (const auto& [k, v] : m_tags)
        if (k == key)
            return &v;
    return nullptr;
}

std::string MetaInfo::GetTag(const std::string& key, const std::string& fallback) const
{
    const std::string* v = FindTag(key);
    return v ? *v : fallback;
}

void MetaEnumerationInfo::Fill(const EnumNameValuePair* table)
{
    // The table ends at the first entry with a null name.
    for (; table && table->name; ++table)
        members.emplace_back(table->name, table->value);
}

const std::string* MetaEnumerationInfo::FindName(int32_t value) const
{
    // With several members sharing a value, the first of them is returned.
    for (const auto& [n, v] : members)
        if (v == value)
            return &n;
    return nullptr;
}

bool MetaEnumerationInfo::FindValue(const std::string& name, int32_t& value) const
{
    for (const auto& [n, v] : members) {
        if (n == name) {
            value = v;
            return true;
        }
    }
    return false;
}

std::string MetaEnumerationInfo::ToText(int64_t value) const
{
    // An exact member name is used only when the value fits in int32_t. Without that check,
    // 0x100000001 would be cut down to 1 and shown under the name of member 1.
    if (const std::string* name = FindName(static_cast<int32_t>(value)); name && value == static_cast<int32_t>(value))
        return *name;
    // Members are taken in their listed order, each one whose bits are all still in the rest. With
    // A=1, B=2, C=4, the value 5 gives "A|C". The value 9 leaves 8 unnamed and falls back to "9".
    // Members of value 0 are skipped.
    if (isBitFlag && value > 0) {
        std::string text;
        int64_t rest = value;
        for (const auto& [n, v] : members) {
            if (v != 0 && (rest & v) == v) {
                text += (text.empty() ? "" : "|") + n;
                rest &= ~static_cast<int64_t>(v);
            }
        }
        if (rest == 0)
            return text;
    }
    return std::to_string(value);
}

bool MetaEnumerationInfo::FromText(const std::string& text, int64_t& value) const
{
    int64_t result = 0;
    size_t pos = 0;
    while (true) {
        // Only bit-flag enumerations split on '|'. For any other enumeration, "A|B" is looked up
        // as one whole name.
        size_t bar = isBitFlag ? text.find('|', pos) : std::string::npos;
        std::string part = text.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        int32_t v = 0;
        // Every part must be an exact member name, or the whole text fails and value stays
        // unchanged.
        if (!FindValue(part, v))
            return false;
        // The parts are combined with OR, so "A|C" gives 5 and a repeated name changes nothing.
        result |= v;
        if (bar == std::string::npos)
            break;
        pos = bar + 1;
    }
    value = result;
    return true;
}

bool MetaEnumerationInfo::IsMember(int64_t value) const
{
    // An exact member counts. For bit flags, so does a positive value whose bits all lie in the
    // union of the positive members: with members 1, 2 and 4, the value 6 is a member and 8 is
    // not.
    if (value == static_cast<int32_t>(value) && FindName(static_cast<int32_t>(value)))
        return true;
    if (!isBitFlag || value <= 0)
        return false;
    int64_t bits = 0;
    for (const auto& [n, v] : members)
        if (v > 0)
            bits |= v;
    return (value & ~bits) == 0;
}

MetaEnumerationInfo& MetaClassInfo::AddEnumeration(const std::string& enumName)
{
    enumerations.push_back({});
    enumerations.back().name = enumName;
    return enumerations.back();
}

const MetaEnumerationInfo* MetaClassInfo::FindEnumeration(const std::string& enumName) const
{
    for (const auto& e : enumerations)
        if (e.name == enumName)
            return &e;
    return nullptr;
}

// --- CMetaProperty -------------------------------------------------------------

bool CMetaProperty::IsHexFormat() const
{
    const std::string* format = m_info.tagInfo.FindTag("format");
    return format && *format == "hex";
}

const MetaEnumerationInfo* CMetaProperty::GetEnumeration() const
{
    // Looks in the class given by enumClassId and then in its ancestors, nearest first. Returns
    // null when there is no enum name, the class is unknown, or the enumeration is not found.
    if (m_info.enumName.empty())
        return nullptr;
    for (const CMetaClass* c = CMetaClassManager::Instance().GetClass(m_info.enumClassId); c; c = c->GetParent())
        if (const MetaEnumerationInfo* e = c->FindEnumeration(m_info.enumName))
            return e;
    return nullptr;
}

const AttributeType* CMetaProperty::FindAttribute(uint32_t typeId) const
{
    for (const AttributeType* a : m_attributes)
        if (a->GetTypeId() == typeId)
            return a;
    return nullptr;
}

void CMetaProperty::RegisterOnModified(const CScriptable* object, const OnModifiedDelegate& delegate)
{
    // The key is the object, and a null key holds the class-wide delegates.
    m_onModified[object] += delegate;
    if (object) {
        // A non-null object lists this property once in its own registrations, however many
        // delegates are added.
        auto& regs = const_cast<CScriptable*>(object)->m_onModifiedRegistrations;
        if (std::find(regs.begin(), regs.end(), this) == regs.end())
            regs.push_back(this);
    }
}

void CMetaProperty::UnregisterOnModified(const CScriptable* object, const OnModifiedDelegate& delegate)
{
    auto it = m_onModified.find(object);
    if (it == m_onModified.end())
        return;
    it->second -= delegate;
    // An entry whose delegates are all removed is erased, so contains(nullptr) and
    // RegistrationCount do not count an empty key.
    if (it->second.empty())
        m_onModified.erase(it);
}

void CMetaProperty::NotifyModified(CScriptable& object) const
{
    // The delegates are the host's and other plug-ins' code: they may delete
    // and free any object, this one among them. The object's own delegates
    // run first; the class-wide ones get it only while it still exists, and
    // nothing reads it after them. Copies: a delegate may register or
    // unregister while it runs.
    const ObjectHandle handle = object.GetObjectHandle();
    if (auto it = m_onModified.find(&object); it != m_onModified.end()) {
        OnModifiedDelegate d = it->second;
        d(&object, m_info.id);
        // Gives a test's hooked action a point between the object's own delegates and the
        // class-wide ones, but only when class-wide delegates exist.
        if (m_onModified.contains(nullptr))
            CCallOutForTest::CallOut();
    }
    // The class-wide delegates run only if the saved handle still resolves in the handle registry
    // after the object's own delegates.
    if (auto it = m_onModified.find(nullptr); it != m_onModified.end() && CHandleRegistry::Instance().Find(handle)) {
        OnModifiedDelegate d = it->second;
        d(&object, m_info.id);
    }
    // The last call out comes after every delegate, and the object is not read here.
    CCallOutForTest::CallOut();
}

void CMetaProperty::DropRegistrations(const CScriptable* object)
{
    // The null key holds the class-wide delegates and is never dropped here.
    if (object)
        m_onModified.erase(object);
}

size_t CMetaProperty::RegistrationCount() const
{
    size_t n = 0;
    for (const auto& [object, d] : m_onModified)
        n += d.size();
    return n;
}

// --- CMetaClass ----------------------------------------------------------------

CMetaClass::CMetaClass(const MetaClassInfo& info, const CMetaClass* parent, CreateFn create, DestroyFn destroy)
    : m_info(info), m_parent(parent), m_create(create), m_destroy(destroy)
{
    // Ancestors run from the root down. With A as the parent of B and B as the parent of C, B
    // holds [A] and C holds [A, B].
    if (m_parent) {
        m_ancestors = m_parent->m_ancestors;
        m_ancestors.push_back(m_parent->GetClassId());
    }
}

CMetaClass::~CMetaClass()
{
    // The class owns its archetype store.
    delete m_archetype;
}

void CMetaClass::AddProperty(CMetaProperty* property)
{
    // Properties are not checked for duplicates here; FindProperty returns the first match.
    m_properties.push_back(property);
}

const CMetaProperty* CMetaClass::FindProperty(PropId id) const
{
    // The class's own properties are searched before its parent's, so a subclass property with the
    // same id hides the parent's.
    for (const CMetaClass* c = this; c; c = c->m_parent)
        for (const CMetaProperty* p : c->m_properties)
            if (p->GetPropertyId() == id)
                return p;
    return nullptr;
}

const CMetaProperty* CMetaClass::FindProperty(const std::string& name) const
{
    for (const CMetaClass* c = this; c; c = c->m_parent)
        for (const CMetaProperty* p : c->m_properties)
            if (p->GetName() == name)
                return p;
    return nullptr;
}

// The property list is a snapshot taken at construction, shared by the iterator's copies. m_pos
// reads m_all, so m_all must be declared before m_pos in the class.
CMetaPropertyIterator::CMetaPropertyIterator(const CMetaClass& metaClass, bool atEnd)
    : m_class(&metaClass),
      m_all(std::make_shared<const std::vector<const CMetaProperty*>>(metaClass.GetAllProperties())),
      m_pos(atEnd ? m_all->size() : 0)
{
}

std::vector<const CMetaProperty*> CMetaClass::GetAllProperties() const
{
    std::vector<const CMetaClass*> chain;
    for (const CMetaClass* c = this; c; c = c->m_parent)
        chain.push_back(c);
    std::vector<const CMetaProperty*> all;
    // Root-first order: ancestors' properties come before the class's own, and ids that appear at
    // more than one level are all kept.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        all.insert(all.end(), (*it)->m_properties.begin(), (*it)->m_properties.end());
    return all;
}

const AttributeType* CMetaClass::FindAttribute(uint32_t typeId) const
{
    for (const CMetaClass* c = this; c; c = c->m_parent)
        for (const AttributeType* a : c->m_attributes)
            if (a->GetTypeId() == typeId)
                return a;
    return nullptr;
}

void CMetaClass::SetArchetypeDataStore(CowDataStore* store)
{
    // Passing the current store does nothing, so the store is not deleted and then kept. Any other
    // store takes ownership, and the old one is deleted.
    if (store == m_archetype)
        return;
    delete m_archetype;
    m_archetype = store;
}

// --- CMetaClassManager -----------------------------------------------------------

CMetaClassManager& CMetaClassManager::Instance()
{
    // Never deleted, so it stays reachable while other statics are being destroyed.
    static CMetaClassManager* instance = new CMetaClassManager();
    return *instance;
}

void CMetaClassManager::Register(const CMetaClass& metaClass)
{
    // Every registration is counted, repeats included. Only the first class registered under an id
    // enters the lookup map and the ordered list.
    ++m_registrations[metaClass.GetClassId()];
    auto [it, added] = m_byId.emplace(metaClass.GetClassId(), &metaClass);
    if (added)
        m_ordered.push_back(&metaClass);
}

const CMetaClass* CMetaClassManager::GetClass(ClassId id) const
{
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

const CMetaClass* CMetaClassManager::GetClass(const std::string& name) const
{
    // A linear search in registration order, so with duplicate names the class registered first
    // wins.
    for (const CMetaClass* c : m_ordered)
        if (c->GetName() == name)
            return c;
    return nullptr;
}

size_t CMetaClassManager::RegistrationCount(ClassId id) const
{
    auto it = m_registrations.find(id);
    return it == m_registrations.end() ? 0 : it->second;
}

// --- data stores -------------------------------------------------------------------

namespace {
// Needs the properties sorted by id. AddProperty keeps that order by inserting each property at
// its lower bound.
template <class V>
auto LowerBound(V& props, PropId id)
{
    return std::lower_bound(props.begin(), props.end(), id,
                            [](const std::unique_ptr<Property>& p, PropId key) { return p->GetPropertyId() < key; });
}
} // namespace

void DataStore::AddProperty(Property* property, bool replace)
{
    // Ownership is taken at once, so a property that is not stored, because its id is already
    // present and replace is false, is freed on return. Null is ignored.
    std::unique_ptr<Property> owned(property);
    if (!owned)
        return;
    auto it = LowerBound(m_properties, owned->GetPropertyId());
    if (it != m_properties.end() && (*it)->GetPropertyId() == owned->GetPropertyId()) {
        // Replacing frees the old property. Without replace, the existing property stays and the
        // new one is dropped.
        if (replace)
            *it = std::move(owned);
        return;
    }
    m_properties.insert(it, std::move(owned));
}

Property* DataStore::FindOwn(PropId id) const
{
    auto it = LowerBound(m_properties, id);
    return it != m_properties.end() && (*it)->GetPropertyId() == id ? it->get() : nullptr;
}

Property* DataStore::GetProperty(PropId id)
{
    return FindOwn(id);
}

const Property* DataStore::GetProperty(PropId id) const
{
    return FindOwn(id);
}

std::vector<PropId> DataStore::GetPropertyIds() const
{
    std::vector<PropId> ids;
    ids.reserve(m_properties.size());
    for (const auto& p : m_properties)
        ids.push_back(p->GetPropertyId());
    return ids;
}

void DataStore::Merge(const DataStore& other)
{
    // Only ids missing here are copied over, as clones; properties already present keep their
    // values.
    for (PropId id : other.GetPropertyIds()) {
        if (GetProperty(static_cast<PropId>(id)) != nullptr)
            continue;
        AddProperty(static_cast<const DataStore&>(other).GetProperty(id)->Clone().release(), false);
    }
}

Property* CowDataStore::GetProperty(PropId id)
{
    // A property found only in the archetype is cloned into this store and the clone is returned,
    // so writes through the pointer change only this store, and later calls find the clone. An id
    // in neither store gives null.
    if (Property* own = FindOwn(id))
        return own;
    const Property* shared = m_archetype ? m_archetype->GetProperty(id) : nullptr;
    if (!shared)
        return nullptr;
    Property* copy = shared->Clone().release();
    DataStore::AddProperty(copy, false);
    return copy;
}

const Property* CowDataStore::GetProperty(PropId id) const
{
    if (const Property* own = FindOwn(id))
        return own;
    // The const path makes no copy and returns the archetype's own property for reading.
    return m_archetype ? m_archetype->GetProperty(id) : nullptr;
}

std::vector<PropId> CowDataStore::GetPropertyIds() const
{
    std::vector<PropId> ids = DataStore::GetPropertyIds();
    if (m_archetype) {
        std::vector<PropId> shared = m_archetype->GetPropertyIds();
        std::vector<PropId> merged;
        // set_union needs both lists in ascending id order, and it lists an id held in both stores
        // only once.
        std::set_union(ids.begin(), ids.end(), shared.begin(), shared.end(), std::back_inserter(merged));
        return merged;
    }
    return ids;
}

} // namespace zel::framework
