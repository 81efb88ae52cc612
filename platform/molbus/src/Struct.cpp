#include "molbus/Struct.h"

#include "molbus/Array.h"
#include "molbus/Exception.h"

#include <array>
#include <deque>
#include <mutex>
#include <unordered_set>

namespace molbus {

namespace {

/// Guards the name pool, every layout's children and the flattened names.
std::mutex& LayoutMutex()
{
    static std::mutex mutex;
    return mutex;
}

/// One string per distinct member name; call under LayoutMutex.
const std::string* Intern(std::string_view name)
{
    static std::unordered_set<std::string>* pool = new std::unordered_set<std::string>();
    return &*pool->emplace(name).first;
}

} // namespace

struct Tm_layout::Flat {
    std::vector<const std::string*> names;
    std::vector<std::size_t> firstOf;
};

struct Tm_layout::Children {
    /// The two children found or made last, the latest first: a struct filled
    /// like one of the two before it takes the same path without the lock (a
    /// message's body that alternates between a request and its reply does).
    std::array<std::atomic<const Tm_layout*>, 2> recent{};
    std::deque<Tm_layout*> all;

    /// Call under LayoutMutex.
    void Remember(const Tm_layout* child)
    {
        const Tm_layout* latest = recent[0].load(std::memory_order_relaxed);
        if (latest == child)
            return;
        recent[1].store(latest, std::memory_order_release);
        recent[0].store(child, std::memory_order_release);
    }
};

Tm_layout::Tm_layout(const Tm_layout* parent, const std::string* name)
    : m_parent(parent), m_name(name), m_size(parent ? parent->m_size + 1 : 0), m_children(new Children())
{
}

const Tm_layout* Tm_layout::empty()
{
    static const Tm_layout* root = new Tm_layout(nullptr, nullptr);
    return root;
}

const Tm_layout* Tm_layout::of(const std::vector<std::string>& names)
{
    const Tm_layout* layout = empty();
    for (const std::string& name : names)
        layout = layout->with(name);
    return layout;
}

const Tm_layout* Tm_layout::with(std::string_view name) const
{
    for (const std::atomic<const Tm_layout*>& recent : m_children->recent) {
        const Tm_layout* child = recent.load(std::memory_order_acquire);
        if (child && *child->m_name == name)
            return child;
    }
    std::lock_guard lock(LayoutMutex());
    for (const Tm_layout* child : m_children->all) {
        if (*child->m_name == name) {
            m_children->Remember(child);
            return child;
        }
    }
    auto* child = new Tm_layout(this, Intern(name));
    m_children->all.push_back(child);
    m_children->Remember(child);
    return child;
}

const Tm_layout::Flat& Tm_layout::Flattened() const
{
    const Flat* flat = m_flat.load(std::memory_order_acquire);
    if (flat)
        return *flat;
    std::lock_guard lock(LayoutMutex());
    flat = m_flat.load(std::memory_order_relaxed);
    if (flat)
        return *flat;
    auto* made = new Flat();
    made->names.resize(m_size);
    for (const Tm_layout* node = this; node->m_parent; node = node->m_parent)
        made->names[node->m_size - 1] = node->m_name;
    // Equal names are one interned string, so a pointer tells them apart.
    made->firstOf.resize(m_size);
    for (std::size_t i = 0; i < m_size; ++i) {
        made->firstOf[i] = i;
        for (std::size_t j = 0; j < i; ++j) {
            if (made->names[j] == made->names[i]) {
                made->firstOf[i] = j;
                break;
            }
        }
    }
    m_flat.store(made, std::memory_order_release);
    return *made;
}

const std::vector<const std::string*>& Tm_layout::Names() const { return Flattened().names; }

std::size_t Tm_layout::find(std::string_view name) const
{
    const std::vector<const std::string*>& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (*names[i] == name)
            return i;
    }
    return NO_SLOT;
}

std::size_t Tm_layout::first_of(std::size_t slot) const { return Flattened().firstOf.at(slot); }

Tm_struct::Tm_struct() : m_layout(Tm_layout::empty()) {}

Tm_struct::Tm_struct(const Tm_layout& layout, std::vector<Tm_value> values)
    : m_layout(&layout), m_values(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()))
{
    CheckValues();
}

Tm_struct::Tm_struct(const Tm_layout& layout, std::pmr::vector<Tm_value>&& values)
    : m_layout(&layout), m_values(std::move(values))
{
    CheckValues();
}

Tm_struct::Tm_struct(const Tm_layout& layout, std::pmr::vector<Tm_value>&& values, Filled)
    : m_layout(&layout), m_values(std::move(values))
{
}

void Tm_struct::CheckValues() const
{
    if (m_values.size() != m_layout->size())
        throw Tm_exception(std::to_string(m_values.size()) + " values for a struct of " +
                           std::to_string(m_layout->size()) + " members");
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i].type() == Tm_type::NONE)
            throw Tm_exception("member '" + m_layout->name(i) + "' added without a value");
    }
}

Tm_struct::Tm_struct(const Tm_struct& other) = default;
std::unique_ptr<Tm_struct> Tm_struct::clone() const { return std::make_unique<Tm_struct>(*this); }
Tm_struct::Tm_struct(Tm_struct&& other) noexcept
    : m_layout(other.m_layout), m_values(std::move(other.m_values)), m_emptySlots(other.m_emptySlots)
{
    other.m_layout = Tm_layout::empty();
    other.m_values.clear();
    other.m_emptySlots = 0;
}
Tm_struct& Tm_struct::operator=(const Tm_struct& other) = default;
Tm_struct& Tm_struct::operator=(Tm_struct&& other) noexcept
{
    if (this != &other) {
        m_layout = other.m_layout;
        m_values = std::move(other.m_values);
        m_emptySlots = other.m_emptySlots;
        other.m_layout = Tm_layout::empty();
        other.m_values.clear();
        other.m_emptySlots = 0;
    }
    return *this;
}
Tm_struct::~Tm_struct() = default;

void Tm_struct::add_member(std::string_view name, Tm_value value)
{
    if (m_emptySlots != 0) {
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            if (m_values[i].type() == Tm_type::NONE && m_layout->name(i) == name) {
                SetSlot(i, std::move(value));
                return;
            }
        }
    }
    if (value.type() == Tm_type::NONE)
        throw Tm_exception("member '" + std::string(name) + "' added without a value");
    m_layout = m_layout->with(name);
    m_values.push_back(std::move(value));
}

void Tm_struct::add_member_and_own(std::string_view name, std::unique_ptr<Tm_struct> value)
{
    add_member(name, Tm_value(std::move(value)));
}

void Tm_struct::add_member_and_own(std::string_view name, std::unique_ptr<Tm_array> value)
{
    add_member(name, Tm_value(std::move(value)));
}

const Tm_value* Tm_struct::find_member(std::string_view name) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i].type() != Tm_type::NONE && m_layout->name(i) == name)
            return &m_values[i];
    }
    return nullptr;
}

const Tm_value& Tm_struct::get_member(std::string_view name, std::size_t& hint) const
{
    const std::size_t n = m_values.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (hint + k) % n;
        if (m_values[i].type() == Tm_type::NONE || m_layout->name(i) != name)
            continue;
        // A later slot of a name counts only when every earlier one is empty.
        std::size_t first = m_layout->first_of(i);
        while (first < i && (m_values[first].type() == Tm_type::NONE || m_layout->name(first) != name))
            ++first;
        hint = first + 1;
        return m_values[first];
    }
    throw Tm_out_of_range_exception("no member '" + std::string(name) + "'");
}

const Tm_value& Tm_struct::get_member(std::string_view name) const
{
    const Tm_value* value = find_member(name);
    if (value == nullptr)
        throw Tm_out_of_range_exception("no member '" + std::string(name) + "'");
    return *value;
}

std::uint8_t Tm_struct::get_member_uint8(std::string_view name) const { return get_member(name).as_uint8(name); }
std::uint16_t Tm_struct::get_member_uint16(std::string_view name) const { return get_member(name).as_uint16(name); }
std::uint32_t Tm_struct::get_member_uint32(std::string_view name) const { return get_member(name).as_uint32(name); }
std::uint64_t Tm_struct::get_member_uint64(std::string_view name) const { return get_member(name).as_uint64(name); }
bool Tm_struct::get_member_bool(std::string_view name) const { return get_member(name).as_bool(name); }
const std::string& Tm_struct::get_member_string(std::string_view name) const { return get_member(name).as_string(name); }
const Tm_file& Tm_struct::get_member_file(std::string_view name) const { return get_member(name).as_file(name); }
const Tm_struct& Tm_struct::get_member_struct(std::string_view name) const { return get_member(name).as_struct(name); }
const Tm_array& Tm_struct::get_member_array(std::string_view name) const { return get_member(name).as_array(name); }

const std::string& Tm_struct::member_name(std::size_t index) const
{
    if (index >= m_values.size())
        throw Tm_out_of_range_exception("member index " + std::to_string(index) + " out of range");
    return m_layout->name(index);
}

const Tm_value& Tm_struct::member_value(std::size_t index) const
{
    if (index >= m_values.size())
        throw Tm_out_of_range_exception("member index " + std::to_string(index) + " out of range");
    return m_values[index];
}

void Tm_struct::clear()
{
    m_layout = Tm_layout::empty();
    m_values.clear();
    m_emptySlots = 0;
}

std::string Tm_struct::to_string() const
{
    std::string out = "{";
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (i != 0)
            out += ',';
        out += m_layout->name(i);
        out += ':';
        out += m_values[i].to_string();
    }
    out += '}';
    return out;
}

void Tm_struct::SetSlot(std::size_t index, Tm_value value)
{
    if (index >= m_values.size())
        throw Tm_out_of_range_exception("member index " + std::to_string(index) + " beyond the named members");
    if (value.type() == Tm_type::NONE)
        throw Tm_exception("member '" + m_layout->name(index) + "' added without a value");
    if (m_values[index].type() == Tm_type::NONE)
        --m_emptySlots;
    m_values[index] = std::move(value);
}

void Tm_struct::ResetSlots(const std::vector<std::string>& names)
{
    m_layout = Tm_layout::of(names);
    m_values.clear();
    m_values.resize(names.size());
    m_emptySlots = names.size();
}

void Tm_struct::EmptySlots()
{
    for (Tm_value& value : m_values)
        value = Tm_value();
    m_emptySlots = m_values.size();
}

std::unique_ptr<Tm_struct> Tm_prenamed_struct::clone() const { return std::make_unique<Tm_prenamed_struct>(*this); }

void Tm_prenamed_struct::clear(const std::vector<std::string>& names) { ResetSlots(names); }

void Tm_prenamed_struct::add_member(std::size_t index, Tm_value value) { SetSlot(index, std::move(value)); }

void Tm_prenamed_struct::add_member_and_own(std::size_t index, std::unique_ptr<Tm_struct> value)
{
    SetSlot(index, Tm_value(std::move(value)));
}

void Tm_prenamed_struct::add_member_and_own(std::size_t index, std::unique_ptr<Tm_array> value)
{
    SetSlot(index, Tm_value(std::move(value)));
}

} // namespace molbus
