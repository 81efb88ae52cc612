#pragma once

#include "molbus/Value.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__GNUC__)
#define MOLBUS_INLINE __attribute__((always_inline)) inline
#else
#define MOLBUS_INLINE inline
#endif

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

    // Inline, as a record is read member by member, and most members are
    // numbers: the name a reader gives is then compared as the constant it is.
    MOLBUS_INLINE std::uint8_t get_member_uint8(std::string_view name) const
    {
        return Typed(name, Tm_type::U8).as_uint8(name);
    }
    MOLBUS_INLINE std::uint16_t get_member_uint16(std::string_view name) const
    {
        return Typed(name, Tm_type::U16).as_uint16(name);
    }
    MOLBUS_INLINE std::uint32_t get_member_uint32(std::string_view name) const
    {
        return Typed(name, Tm_type::U32).as_uint32(name);
    }
    MOLBUS_INLINE std::uint64_t get_member_uint64(std::string_view name) const
    {
        return Typed(name, Tm_type::U64).as_uint64(name);
    }
    MOLBUS_INLINE bool get_member_bool(std::string_view name) const { return Typed(name, Tm_type::BOOL).as_bool(name); }
    const std::string& get_member_string(std::string_view name) const
    {
        return Typed(name, Tm_type::STRING).as_string(name);
    }
    const Tm_file& get_member_file(std::string_view name) const { return Typed(name, Tm_type::FILE).as_file(name); }
    MOLBUS_INLINE const Tm_struct& get_member_struct(std::string_view name) const
    {
        return Typed(name, Tm_type::STRUCT).as_struct(name);
    }
    MOLBUS_INLINE const Tm_array& get_member_array(std::string_view name) const
    {
        return Typed(name, Tm_type::ARRAY).as_array(name);
    }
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
    friend class Tm_layout;

    /// A slot's name where the slot is the first of that name; a later slot
    /// of a name has a size no name has.
    struct SlotName {
        const char* data;
        std::size_t size;
    };
    static constexpr std::size_t NOT_FIRST = static_cast<std::size_t>(-1);

    /// The member of the name, found first at the slot after the one found
    /// last: a reader that takes the members in their order finds each at
    /// the first look. Raises as get_member when the member is missing.
    MOLBUS_INLINE const Tm_value& Typed(std::string_view name, Tm_type type) const
    {
        if (const Tm_value* value = FindAfterLast(name, type))
            return *value;
        return Lookup(name);
    }
    /// The member at the slot after the one found last, when that slot holds
    /// the name (as the first slot of it) and a value of the type; else null.
    MOLBUS_INLINE const Tm_value* FindAfterLast(std::string_view name, Tm_type type) const
    {
        std::size_t slot = m_next.load(std::memory_order_relaxed);
        // Past the last slot: a struct read again from its first member.
        if (slot >= m_values.size()) {
            if (m_values.empty())
                return nullptr;
            slot = 0;
        }
        const SlotName& held = m_firstNames[slot];
        if (held.size != name.size() || m_values[slot].type() != type || !SameBytes(held.data, name.data(), name.size()))
            return nullptr;
        m_next.store(static_cast<std::uint32_t>(slot + 1), std::memory_order_relaxed);
        return &m_values[slot];
    }
    /// Whether the n bytes at a and b are equal; for a constant n (a name
    /// given as a literal) a few word compares.
    MOLBUS_INLINE static bool SameBytes(const char* a, const char* b, std::size_t n)
    {
        if (n < sizeof(std::uint64_t))
            return std::memcmp(a, b, n) == 0;
        const auto word = [](const char* at) {
            std::uint64_t w;
            std::memcpy(&w, at, sizeof w);
            return w;
        };
        std::uint64_t differ = word(a + n - sizeof(std::uint64_t)) ^ word(b + n - sizeof(std::uint64_t));
        for (std::size_t i = 0; i + sizeof(std::uint64_t) < n; i += sizeof(std::uint64_t))
            differ |= word(a + i) ^ word(b + i);
        return differ == 0;
    }
    /// The first slot of the name that holds a value, or null; the next
    /// look starts after it.
    const Tm_value* Search(std::string_view name) const;
    /// Search, raising Tm_out_of_range_exception when the member is missing.
    const Tm_value& Lookup(std::string_view name) const;
    void SetLayout(const Tm_layout* layout);

    const Tm_layout* m_layout;
    /// The layout's names, one per slot: it lives as long as the program.
    const SlotName* m_firstNames;
    std::vector<Tm_value> m_values;
    std::size_t m_emptySlots = 0;
    /// Where the next look by name starts; only a hint, so readers on other
    /// threads may move it as they like.
    mutable std::atomic<std::uint32_t> m_next{0};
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
