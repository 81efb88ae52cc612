#pragma once

#include "molbus/Value.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace molbus {

/// The member names of a struct, in slot order, shared by every struct
/// built with the same names in the same order: a struct holds its values
/// and a pointer to its layout, so a name is stored once, not per member.
/// Layouts live as long as the program and are safe to share between
/// threads; a reader that resolves names to slots once per layout may reuse
/// the slots for every struct of that layout.
class Tm_layout {
public:
    static constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);

    /// The layout without members.
    static const Tm_layout* empty();
    /// The layout of exactly these names, in this order.
    static const Tm_layout* of(const std::vector<std::string>& names);
    /// This layout with one more member at its end.
    const Tm_layout* with(std::string_view name) const;

    std::size_t size() const { return m_size; }
    const std::string& name(std::size_t slot) const { return *Names()[slot]; }
    /// The first slot of the name, or NO_SLOT.
    std::size_t find(std::string_view name) const;
    /// The first slot holding the same name as slot.
    std::size_t first_of(std::size_t slot) const;

    Tm_layout(const Tm_layout&) = delete;
    Tm_layout& operator=(const Tm_layout&) = delete;

private:
    struct Flat;

    Tm_layout(const Tm_layout* parent, const std::string* name);
    ~Tm_layout() = delete;
    const std::vector<const std::string*>& Names() const;
    const Flat& Flattened() const;

    const Tm_layout* m_parent;
    const std::string* m_name;
    std::size_t m_size;
    struct Children;
    Children* m_children;
    mutable std::atomic<const Flat*> m_flat{nullptr};
};

/// A struct value: named, typed members in the order they were added.
/// Members are looked up by name; the first member of a name wins. A member
/// that is missing raises Tm_out_of_range_exception, one of another type
/// Tm_type_mismatch_exception. Copies are deep.
class Tm_struct {
public:
    Tm_struct();
    /// A struct of layout's members at once: values holds one value per slot,
    /// in slot order. Another count, or a value of type NONE, raises Tm_exception.
    Tm_struct(const Tm_layout& layout, std::vector<Tm_value> values);
    /// The same, keeping the values where they are: in values' memory resource.
    Tm_struct(const Tm_layout& layout, std::pmr::vector<Tm_value>&& values);
    /// Marks values that their maker filled with one typed value per slot.
    struct Filled {};
    /// The same without checking the values: for a writer that fills a
    /// shared layout's slots by construction.
    Tm_struct(const Tm_layout& layout, std::pmr::vector<Tm_value>&& values, Filled);
    Tm_struct(const Tm_struct& other);
    Tm_struct(Tm_struct&& other) noexcept;
    Tm_struct& operator=(const Tm_struct& other);
    Tm_struct& operator=(Tm_struct&& other) noexcept;
    virtual ~Tm_struct();
    /// A deep copy of the same kind: a prenamed struct's copy is prenamed.
    /// A value holding a struct copies it this way.
    virtual std::unique_ptr<Tm_struct> clone() const;

    /// Appends a member, or fills the first empty slot of that name (a
    /// prenamed struct's). Copies struct and array values.
    void add_member(std::string_view name, Tm_value value);
    /// Adds a struct or array whose ownership passes to this struct.
    void add_member_and_own(std::string_view name, std::unique_ptr<Tm_struct> value);
    void add_member_and_own(std::string_view name, std::unique_ptr<Tm_array> value);
    /// Room for count members in all, so that adding them moves nothing.
    void reserve(std::size_t count) { m_values.reserve(count); }

    std::uint8_t get_member_uint8(std::string_view name) const;
    std::uint16_t get_member_uint16(std::string_view name) const;
    std::uint32_t get_member_uint32(std::string_view name) const;
    std::uint64_t get_member_uint64(std::string_view name) const;
    bool get_member_bool(std::string_view name) const;
    const std::string& get_member_string(std::string_view name) const;
    const Tm_file& get_member_file(std::string_view name) const;
    const Tm_struct& get_member_struct(std::string_view name) const;
    const Tm_array& get_member_array(std::string_view name) const;
    /// The member's value, raising Tm_out_of_range_exception when missing.
    const Tm_value& get_member(std::string_view name) const;

    /// The same, searching from slot hint onwards first (then from the start)
    /// and leaving hint after the member found: a reader that takes the
    /// members in their order finds each at the first slot it looks at.
    const Tm_value& get_member(std::string_view name, std::size_t& hint) const;

    /// The member's value, or null when the struct has no such member with a value.
    const Tm_value* find_member(std::string_view name) const;
    bool has_member(std::string_view name) const { return find_member(name) != nullptr; }

    /// Slots in order, empty slots of a prenamed struct included.
    std::size_t member_count() const { return m_values.size(); }
    const Tm_layout& layout() const { return *m_layout; }
    /// The value of a slot below member_count(), unchecked: an empty slot's
    /// value has type NONE.
    const Tm_value& slot_value(std::size_t slot) const { return m_values[slot]; }
    const std::string& member_name(std::size_t index) const;
    const Tm_value& member_value(std::size_t index) const;

    /// Drops every member.
    void clear();

    /// A one-line dump of the members in order: {name:u32=1,list:u16[]=[1,2]}.
    std::string to_string() const;

protected:
    void SetSlot(std::size_t index, Tm_value value);
    void ResetSlots(const std::vector<std::string>& names);
    void EmptySlots();

private:
    void CheckValues() const;

    const Tm_layout* m_layout;
    // A copy's values are on the heap; a moved struct keeps its values'
    // memory (a struct array's element memory, for its elements).
    std::pmr::vector<Tm_value> m_values;
    std::size_t m_emptySlots = 0;
};

/// A struct whose member names are given first (clear with a name list) and
/// whose members are then added by index. Slots that were never filled count
/// as missing members. A dump shows a member of this kind as prenamed_struct.
class Tm_prenamed_struct : public Tm_struct {
public:
    using Tm_struct::add_member;
    using Tm_struct::clear;

    std::unique_ptr<Tm_struct> clone() const override;

    /// Drops every member and names the slots, all empty.
    void clear(const std::vector<std::string>& names);
    /// Empties every slot and keeps its name, names added since included:
    /// clear with the names the struct has, without looking their layout up.
    void clear_values() { EmptySlots(); }
    /// Fills slot index; Tm_out_of_range_exception beyond the named slots.
    void add_member(std::size_t index, Tm_value value);
    void add_member_and_own(std::size_t index, std::unique_ptr<Tm_struct> value);
    void add_member_and_own(std::size_t index, std::unique_ptr<Tm_array> value);
    using Tm_struct::add_member_and_own;
};

} // namespace molbus
