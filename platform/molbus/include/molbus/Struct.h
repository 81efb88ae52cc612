#pragma once

#include "molbus/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace molbus {

/// How a struct's members are named, shared by every struct with the same
/// names in the same order; the message library's own.
class Tm_layout;

/// A struct value: named, typed members in the order they were added.
/// Members are looked up by name; the first member of a name wins. A member
/// that is missing raises Tm_out_of_range_exception, one of another type
/// Tm_type_mismatch_exception. Copies are deep.
class Tm_struct {
public:
    Tm_struct();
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

    std::uint8_t get_member_uint8(std::string_view name) const { return Lookup(name).as_uint8(name); }
    std::uint16_t get_member_uint16(std::string_view name) const { return Lookup(name).as_uint16(name); }
    std::uint32_t get_member_uint32(std::string_view name) const { return Lookup(name).as_uint32(name); }
    std::uint64_t get_member_uint64(std::string_view name) const { return Lookup(name).as_uint64(name); }
    bool get_member_bool(std::string_view name) const { return Lookup(name).as_bool(name); }
    const std::string& get_member_string(std::string_view name) const { return Lookup(name).as_string(name); }
    const Tm_file& get_member_file(std::string_view name) const { return Lookup(name).as_file(name); }
    const Tm_struct& get_member_struct(std::string_view name) const { return Lookup(name).as_struct(name); }
    const Tm_array& get_member_array(std::string_view name) const { return Lookup(name).as_array(name); }
    /// The member's value, raising Tm_out_of_range_exception when missing.
    const Tm_value& get_member(std::string_view name) const { return Lookup(name); }

    /// The member's value, or null when the struct has no such member with a value.
    const Tm_value* find_member(std::string_view name) const { return Search(name); }
    bool has_member(std::string_view name) const { return find_member(name) != nullptr; }

    /// Slots in order, empty slots of a prenamed struct included.
    std::size_t member_count() const { return m_values.size(); }
    const std::string& member_name(std::size_t index) const;
    const Tm_value& member_value(std::size_t index) const;

    /// Drops every member.
    void clear();

    /// A one-line dump of the members in order: {name:u32=1,list:u16[]=[1,2]}.
    std::string to_string() const;

protected:
    void SetSlot(std::size_t index, Tm_value value);
    void ResetSlots(const std::vector<std::string>& names);

private:
    /// The first slot of the name that holds a value, or null.
    const Tm_value* Search(std::string_view name) const;
    /// Search, raising Tm_out_of_range_exception when the member is missing.
    const Tm_value& Lookup(std::string_view name) const;

    /// Lives as long as the program.
    const Tm_layout* m_layout;
    std::vector<Tm_value> m_values;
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
    /// Fills slot index; Tm_out_of_range_exception beyond the named slots.
    void add_member(std::size_t index, Tm_value value);
    void add_member_and_own(std::size_t index, std::unique_ptr<Tm_struct> value);
    void add_member_and_own(std::size_t index, std::unique_ptr<Tm_array> value);
    using Tm_struct::add_member_and_own;
};

} // namespace molbus
