/*
 * Stores struct members as a vector of values matched index for index with a layout, which is a
 * shared, never-freed list of interned member names. Layouts form a tree rooted at
 * Tm_layout::empty(). with(name) returns or creates the child that has one more name, so structs
 * whose members were added under the same names in the same order point to one layout.
 * Tm_struct::add_member moves one step down this tree per appended member. Tm_prenamed_struct
 * instead fixes all names at once through ResetSlots and fills them by index through SetSlot, with
 * m_emptySlots counting the slots still unfilled.
 */
#include "molbus/Struct.h"

#include "Layout.h"
#include "molbus/Array.h"
#include "molbus/Exception.h"

#include <deque>
#include <mutex>
#include <unordered_set>
#include <utility>

namespace molbus {

namespace {

/// Guards the name pool and every layout's children.
std::mutex& LayoutMutex()
{
    static std::mutex mutex;
    return mutex;
}

/// One string per distinct member name; call under LayoutMutex.
const std::string* Intern(std::string_view name)
{
    // A node-based set keeps each stored string at one address across rehashes, so the pointers
    // that layouts hold stay valid. The pool is never freed.
    static std::unordered_set<std::string>* pool = new std::unordered_set<std::string>();
    return &*pool->emplace(name).first;
}

} // namespace

struct Tm_layout::Children {
    // Each child extends this layout's names by exactly one name at the end.
    std::deque<Tm_layout*> all;
};

Tm_layout::Tm_layout(std::vector<const std::string*> names) : m_names(std::move(names)), m_children(new Children()) {}

const Tm_layout* Tm_layout::empty()
{
    // Root with no names. It is never deleted, and neither is any layout grown from it.
    static const Tm_layout* root = new Tm_layout({});
    return root;
}

const Tm_layout* Tm_layout::of(const std::vector<std::string>& names)
{
    // Walks from the root one name at a time, so of({"a","b"}) is empty()->with("a")->with("b").
    const Tm_layout* layout = empty();
    for (const std::string& name : names)
        layout = layout->with(name);
    return layout;
}

const Tm_layout* Tm_layout::with(std::string_view name) const
{
    // The lock covers both the search and the insert, so two threads adding the same name get one
    // child, not two.
    std::lock_guard lock(LayoutMutex());
    // Children are matched only by their last name, since that is the one each adds to this
    // layout.
    for (const Tm_layout* child : m_children->all)
        if (*child->m_names.back() == name)
            return child;
    // The child copies these names and adds the interned new one. m_names never changes after
    // construction, which is why it is read here without taking the lock.
    std::vector<const std::string*> names = m_names;
    names.push_back(Intern(name));
    auto* child = new Tm_layout(std::move(names));
    m_children->all.push_back(child);
    return child;
}

Tm_struct::Tm_struct() : m_layout(Tm_layout::empty()) {}

// Copies share the immutable layout pointer; the values are copied element by element.
Tm_struct::Tm_struct(const Tm_struct& other)
    : m_layout(other.m_layout), m_values(other.m_values), m_emptySlots(other.m_emptySlots)
{
}
std::unique_ptr<Tm_struct> Tm_struct::clone() const { return std::make_unique<Tm_struct>(*this); }
Tm_struct::Tm_struct(Tm_struct&& other) noexcept
    : m_layout(other.m_layout), m_values(std::move(other.m_values)), m_emptySlots(other.m_emptySlots)
{
    // The source becomes an empty struct on the root layout and can be used again.
    other.m_layout = Tm_layout::empty();
    other.m_values.clear();
    other.m_emptySlots = 0;
}
Tm_struct& Tm_struct::operator=(const Tm_struct& other)
{
    if (this != &other) {
        m_values = other.m_values;
        m_layout = other.m_layout;
        m_emptySlots = other.m_emptySlots;
    }
    return *this;
}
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
    // Empty slots exist only after ResetSlots, and the first unfilled slot with this name is
    // filled in place. A filled slot with the name is passed over, so adding the same name again
    // appends a second member.
    if (m_emptySlots != 0) {
        const std::vector<const std::string*>& names = m_layout->names();
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            if (m_values[i].type() == Tm_type::NONE && *names[i] == name) {
                SetSlot(i, std::move(value));
                return;
            }
        }
    }
    if (value.type() == Tm_type::NONE)
        throw Tm_exception("member '" + std::string(name) + "' added without a value");
    // Appending extends the layout by one name, keeping the names and the values the same length.
    // After ResetSlots({"a","b"}), add_member("c", v) leaves a, b and c, with a and b still empty.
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

const Tm_value* Tm_struct::Search(std::string_view name) const
{
    const std::vector<const std::string*>& names = m_layout->names();
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        // Unfilled slots are skipped; with duplicate names, the first filled one is found.
        if (m_values[i].type() != Tm_type::NONE && *names[i] == name)
            return &m_values[i];
    }
    return nullptr;
}

const Tm_value& Tm_struct::Lookup(std::string_view name) const
{
    const Tm_value* value = Search(name);
    if (value == nullptr)
        throw Tm_out_of_range_exception("no member '" + std::string(name) + "'");
    return *value;
}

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
        // Every slot is printed, and unfilled ones show their value's "none" text.
        out += m_layout->name(i);
        out += ':';
        out += m_values[i].to_string();
    }
    out += '}';
    return out;
}

void Tm_struct::SetSlot(std::size_t index, Tm_value value)
{
    // The index must fall within the slots set up by ResetSlots or by earlier appends.
    if (index >= m_values.size())
        throw Tm_out_of_range_exception("member index " + std::to_string(index) + " beyond the named members");
    if (value.type() == Tm_type::NONE)
        throw Tm_exception("member '" + m_layout->name(index) + "' added without a value");
    // Only filling a slot that was empty lowers the count, so refilling a slot keeps m_emptySlots
    // in step with the unfilled slots.
    if (m_values[index].type() == Tm_type::NONE)
        --m_emptySlots;
    m_values[index] = std::move(value);
}

void Tm_struct::ResetSlots(const std::vector<std::string>& names)
{
    // Every slot counts as empty until SetSlot fills it: two names give two slots and an
    // m_emptySlots of 2.
    m_layout = Tm_layout::of(names);
    m_values.clear();
    m_values.resize(names.size());
    m_emptySlots = names.size();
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
