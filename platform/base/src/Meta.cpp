#include "framework/MetaClass.h"
#include "framework/Property.h"
#include "framework/Scriptable.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace zel::framework {

void MetaInfo::InitializeTagInfo(const ConstStrPtrPair* table)
{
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
    for (; table && table->name; ++table)
        members.emplace_back(table->name, table->value);
}

const std::string* MetaEnumerationInfo::FindName(int32_t value) const
{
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
    if (const std::string* name = FindName(static_cast<int32_t>(value)); name && value == static_cast<int32_t>(value))
        return *name;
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
        size_t bar = isBitFlag ? text.find('|', pos) : std::string::npos;
        std::string part = text.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        int32_t v = 0;
        if (!FindValue(part, v))
            return false;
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
    m_onModified[object] += delegate;
    if (object) {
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
    if (it->second.empty())
        m_onModified.erase(it);
}

void CMetaProperty::NotifyModified(CScriptable& object) const
{
    // Copies: a delegate may register or unregister while it runs.
    if (auto it = m_onModified.find(&object); it != m_onModified.end()) {
        OnModifiedDelegate d = it->second;
        d(&object, m_info.id);
    }
    if (auto it = m_onModified.find(nullptr); it != m_onModified.end()) {
        OnModifiedDelegate d = it->second;
        d(&object, m_info.id);
    }
}

void CMetaProperty::DropRegistrations(const CScriptable* object)
{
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
    if (m_parent) {
        m_ancestors = m_parent->m_ancestors;
        m_ancestors.push_back(m_parent->GetClassId());
    }
}

CMetaClass::~CMetaClass()
{
    delete m_archetype;
}

void CMetaClass::AddProperty(CMetaProperty* property)
{
    m_properties.push_back(property);
}

const CMetaProperty* CMetaClass::FindProperty(PropId id) const
{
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
    if (store == m_archetype)
        return;
    delete m_archetype;
    m_archetype = store;
}

// --- CMetaClassManager -----------------------------------------------------------

CMetaClassManager& CMetaClassManager::Instance()
{
    static CMetaClassManager* instance = new CMetaClassManager();
    return *instance;
}

void CMetaClassManager::Register(const CMetaClass& metaClass)
{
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
template <class V>
auto LowerBound(V& props, PropId id)
{
    return std::lower_bound(props.begin(), props.end(), id,
                            [](const std::unique_ptr<Property>& p, PropId key) { return p->GetPropertyId() < key; });
}
} // namespace

void DataStore::AddProperty(Property* property, bool replace)
{
    std::unique_ptr<Property> owned(property);
    if (!owned)
        return;
    auto it = LowerBound(m_properties, owned->GetPropertyId());
    if (it != m_properties.end() && (*it)->GetPropertyId() == owned->GetPropertyId()) {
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
    for (PropId id : other.GetPropertyIds()) {
        if (GetProperty(static_cast<PropId>(id)) != nullptr)
            continue;
        AddProperty(static_cast<const DataStore&>(other).GetProperty(id)->Clone().release(), false);
    }
}

// An object's block: this header, the object's copy of each slot (null while
// it reads the archetype's), then room for the copies. The room holds only
// the slots written: an object writes a few of its class's properties, and
// memory never touched is memory never faulted in. A copy that does not fit
// goes to an overflow chunk of its own. The header holds what destruction
// needs: an object may outlive its archetype.
struct alignas(Property*) CowDataStore::Block {
    /// Storage for the copies beyond the block's own room.
    struct alignas(std::max_align_t) Chunk {
        Chunk* next;
        std::size_t align;
    };

    uint32_t count;
    uint32_t align;
    /// Bytes of the room taken, and bytes it would take to hold every copy made.
    uint32_t used = 0;
    uint32_t wanted = 0;
    uint32_t room = 0;
    Chunk* chunks = nullptr;

    static Block* Make(const Layout& layout, std::size_t room);
    static std::size_t HeaderSize(uint32_t count)
    {
        const std::size_t end = sizeof(Block) + count * sizeof(Property*);
        return (end + alignof(Block) - 1) / alignof(Block) * alignof(Block);
    }
    Property** Own() { return reinterpret_cast<Property**>(this + 1); }
    unsigned char* Room() { return reinterpret_cast<unsigned char*>(this) + HeaderSize(count); }
    /// Where a copy of `size` bytes aligned to `holderAlign` goes: the
    /// block's room or a new chunk.
    void* Place(std::size_t size, std::size_t holderAlign);
    void Destroy();
};

// The archetype's properties ascending by id, each with its prototype, and
// an open-addressing index from id to slot.
struct CowDataStore::Layout {
    static constexpr uint32_t NONE = UINT32_MAX;
    struct Slot {
        const Property* prototype;
    };
    struct Entry {
        PropId id;
        uint32_t slot = NONE;
    };

    explicit Layout(const CowDataStore& archetype)
    {
        const std::vector<PropId> ids = archetype.GetPropertyIds();
        size_t end = Block::HeaderSize(static_cast<uint32_t>(ids.size()));
        for (PropId id : ids) {
            const Property* prototype = archetype.GetProperty(id);
            const size_t align = prototype->HolderAlign();
            end = (end + align - 1) / align * align;
            slots.push_back({prototype});
            end += prototype->HolderSize();
            blockAlign = std::max(blockAlign, align);
        }
        blockSize = end;
        size_t capacity = 2;
        for (shift = 63; capacity < 2 * ids.size(); --shift)
            capacity *= 2;
        index.resize(capacity);
        for (uint32_t slot = 0; slot < ids.size(); ++slot) {
            size_t at = Hash(ids[slot]);
            while (index[at].slot != NONE)
                at = (at + 1) & (capacity - 1);
            index[at] = {ids[slot], slot};
        }
    }

    size_t Hash(PropId id) const
    {
        // Fibonacci hashing: the ids of a class differ mostly in their low bits.
        return static_cast<size_t>((static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> shift);
    }
    uint32_t Find(PropId id) const
    {
        for (size_t at = Hash(id);; at = (at + 1) & (index.size() - 1)) {
            const Entry& e = index[at];
            if (e.slot == NONE || e.id == id)
                return e.slot;
        }
    }

    std::vector<Slot> slots;
    std::vector<Entry> index;
    unsigned shift = 63;
    /// Header and room for a copy of every slot.
    size_t blockSize = 0;
    size_t blockAlign = alignof(Block);
    /// The room the class's object written last wants for all its copies:
    /// a new block starts with that much, so objects written alike, one
    /// after the other, allocate once, and one written less than an earlier
    /// exception does not keep its room.
    mutable size_t roomNeeded = 0;
};

namespace {
void* AllocateAligned(std::size_t size, std::size_t align)
{
    return align > __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? ::operator new(size, std::align_val_t(align))
                                                    : ::operator new(size);
}

void FreeAligned(void* p, std::size_t align)
{
    if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(p, std::align_val_t(align));
    else
        ::operator delete(p);
}
} // namespace

CowDataStore::Block* CowDataStore::Block::Make(const Layout& layout, std::size_t room)
{
    const auto count = static_cast<uint32_t>(layout.slots.size());
    void* raw = AllocateAligned(HeaderSize(count) + room, layout.blockAlign);
    auto* block = ::new (raw) Block{count, static_cast<uint32_t>(layout.blockAlign)};
    block->room = static_cast<uint32_t>(room);
    std::uninitialized_fill_n(block->Own(), count, nullptr);
    return block;
}

void* CowDataStore::Block::Place(std::size_t size, std::size_t holderAlign)
{
    wanted = static_cast<uint32_t>((wanted + holderAlign - 1) / holderAlign * holderAlign + size);
    const auto base = reinterpret_cast<std::uintptr_t>(Room());
    const std::uintptr_t at = (base + used + holderAlign - 1) / holderAlign * holderAlign;
    if (at + size <= base + room) {
        used = static_cast<uint32_t>(at + size - base);
        return reinterpret_cast<void*>(at);
    }
    const std::size_t chunkAlign = std::max(alignof(Chunk), holderAlign);
    const std::size_t offset = (sizeof(Chunk) + holderAlign - 1) / holderAlign * holderAlign;
    auto* chunk = ::new (AllocateAligned(offset + size, chunkAlign)) Chunk{chunks, chunkAlign};
    chunks = chunk;
    return reinterpret_cast<unsigned char*>(chunk) + offset;
}

void CowDataStore::Block::Destroy()
{
    for (uint32_t i = 0; i < count; ++i)
        if (Property* own = Own()[i])
            own->~Property();
    while (Chunk* chunk = chunks) {
        chunks = chunk->next;
        FreeAligned(chunk, chunk->align);
    }
    FreeAligned(this, align);
}

CowDataStore::CowDataStore() = default;

CowDataStore::CowDataStore(const CowDataStore* archetype) : m_archetype(archetype) {}

CowDataStore::~CowDataStore()
{
    DestroyBlock();
}

void CowDataStore::DestroyBlock()
{
    if (m_block)
        m_block->Destroy();
    m_block = nullptr;
}

void CowDataStore::BindArchetype(const CowDataStore* archetype)
{
    if (archetype != m_archetype)
        DestroyBlock();
    m_archetype = archetype;
}

const CowDataStore::Layout& CowDataStore::BuildLayout() const
{
    m_layout = std::make_unique<const Layout>(*this);
    return *m_layout;
}

inline Property* CowDataStore::FindAdded(PropId id) const
{
    return m_properties.empty() ? nullptr : FindOwn(id);
}

inline uint32_t CowDataStore::FindSlot(PropId id) const
{
    return m_archetype ? m_archetype->GetLayout().Find(id) : Layout::NONE;
}

void CowDataStore::AddProperty(Property* property, bool replace)
{
    if (!m_archetype) {
        m_layout.reset();
        DataStore::AddProperty(property, replace);
        return;
    }
    std::unique_ptr<Property> owned(property);
    if (!owned)
        return;
    const PropId id = owned->GetPropertyId();
    if (m_block && !FindOwn(id)) {
        const uint32_t slot = FindSlot(id);
        if (slot != Layout::NONE && m_block->Own()[slot]) {
            if (!replace)
                return;
            m_block->Own()[slot]->~Property();
            m_block->Own()[slot] = nullptr;
        }
    }
    DataStore::AddProperty(owned.release(), replace);
}

inline Property* CowDataStore::OwnCopy(uint32_t slot)
{
    const Layout& layout = m_archetype->GetLayout();
    const Property& prototype = *layout.slots[slot].prototype;
    if (!m_block)
        m_block = Block::Make(layout, std::max(layout.roomNeeded, prototype.HolderSize()));
    Property*& own = m_block->Own()[slot];
    if (!own) {
        own = prototype.CloneInto(m_block->Place(prototype.HolderSize(), prototype.HolderAlign()));
        layout.roomNeeded = m_block->wanted;
    }
    return own;
}

inline const Property* CowDataStore::ReadSlot(uint32_t slot) const
{
    if (m_block && m_block->Own()[slot])
        return m_block->Own()[slot];
    return m_archetype->GetLayout().slots[slot].prototype;
}

Property* CowDataStore::GetProperty(PropId id)
{
    if (Property* added = FindAdded(id))
        return added;
    const uint32_t slot = FindSlot(id);
    if (slot == Layout::NONE)
        return nullptr;
    return OwnCopy(slot);
}

const Property* CowDataStore::GetProperty(PropId id) const
{
    if (Property* added = FindAdded(id))
        return added;
    const uint32_t slot = FindSlot(id);
    if (slot == Layout::NONE)
        return nullptr;
    return ReadSlot(slot);
}

uint32_t CowDataStore::GetSlot(PropId id) const
{
    static_assert(NO_SLOT == Layout::NONE);
    return GetLayout().Find(id);
}

Property* CowDataStore::GetProperty(PropId id, const CowDataStore* archetype, uint32_t slot)
{
    if (archetype != m_archetype || !archetype || slot == NO_SLOT || !m_properties.empty())
        return GetProperty(id);
    return OwnCopy(slot);
}

const Property* CowDataStore::GetProperty(PropId id, const CowDataStore* archetype, uint32_t slot) const
{
    if (archetype != m_archetype || !archetype || slot == NO_SLOT || !m_properties.empty())
        return GetProperty(id);
    return ReadSlot(slot);
}

size_t CowDataStore::OwnCount() const
{
    size_t count = m_properties.size();
    if (m_block)
        count += static_cast<size_t>(std::count_if(m_block->Own(), m_block->Own() + m_block->count,
                                                   [](const Property* p) { return p != nullptr; }));
    return count;
}

std::vector<PropId> CowDataStore::GetPropertyIds() const
{
    std::vector<PropId> ids = DataStore::GetPropertyIds();
    if (m_archetype) {
        std::vector<PropId> shared = m_archetype->GetPropertyIds();
        std::vector<PropId> merged;
        std::set_union(ids.begin(), ids.end(), shared.begin(), shared.end(), std::back_inserter(merged));
        return merged;
    }
    return ids;
}

} // namespace zel::framework
