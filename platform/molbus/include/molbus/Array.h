#pragma once

#include "molbus/Struct.h"
#include "molbus/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace molbus {

/// An array of numbers of one width (u8, u16, u32, u64) or of structs. An
/// element read at another width or as another kind raises
/// Tm_type_mismatch_exception, an index past the end Tm_out_of_range_exception.
class Tm_array {
public:
    /// elementType is U8, U16, U32, U64 or STRUCT; any other raises Tm_exception.
    explicit Tm_array(Tm_type elementType);
    Tm_array(const Tm_array& other);
    Tm_array& operator=(const Tm_array& other);
    virtual ~Tm_array();

    Tm_type element_type() const { return m_elementType; }
    std::size_t size() const
    {
        if (m_readsElsewhere)
            return ElementCount();
        return m_elementType == Tm_type::STRUCT ? m_structs.size() : NumberCount();
    }

    // Inline, as records read their arrays element by element.
    std::uint8_t get_uint8(std::size_t index) const
    {
        return static_cast<std::uint8_t>(GetNumber(Tm_type::U8, index));
    }
    std::uint16_t get_uint16(std::size_t index) const
    {
        return static_cast<std::uint16_t>(GetNumber(Tm_type::U16, index));
    }
    std::uint32_t get_uint32(std::size_t index) const
    {
        return static_cast<std::uint32_t>(GetNumber(Tm_type::U32, index));
    }
    std::uint64_t get_uint64(std::size_t index) const { return GetNumber(Tm_type::U64, index); }
    const Tm_struct& get_struct(std::size_t index) const
    {
        if (m_elementType == Tm_type::STRUCT && index < m_structs.size())
            return m_structs[index];
        return CheckedStruct(index);
    }

    void add_uint8(std::uint8_t value);
    void add_uint16(std::uint16_t value);
    void add_uint32(std::uint32_t value);
    void add_uint64(std::uint64_t value);
    void add_struct(Tm_struct value);
    void reserve(std::size_t count);

    /// A deep copy; a backed array's copy holds the elements it reads now.
    virtual std::unique_ptr<Tm_array> clone() const;

    /// e.g. u16[]=[1,2] or struct[]=[{...},{...}]
    std::string to_string() const;

protected:
    /// For an array whose elements are read elsewhere (a backed array): its
    /// size and elements come from ElementCount and NumberAt.
    struct ReadsElsewhere {};
    Tm_array(Tm_type elementType, ReadsElsewhere);
    virtual std::size_t ElementCount() const;
    virtual std::uint64_t NumberAt(std::size_t index) const;
    virtual void AppendNumber(std::uint64_t value);
    void CheckIndex(std::size_t index) const;
    std::size_t NumberCount() const { return m_spilled ? m_numbers.size() : m_inlineCount; }
    const std::uint64_t* Numbers() const { return m_spilled ? m_numbers.data() : m_inline; }

private:
    std::uint64_t GetNumber(Tm_type type, std::size_t index) const
    {
        if (type == m_elementType && !m_readsElsewhere && index < NumberCount())
            return Numbers()[index];
        return CheckedNumber(type, index);
    }
    /// An element read with every check, raising for the wrong type or index.
    std::uint64_t CheckedNumber(Tm_type type, std::size_t index) const;
    const Tm_struct& CheckedStruct(std::size_t index) const;
    void Expect(Tm_type type) const;
    /// Moves the inline numbers into m_numbers, with room for count in all.
    void Spill(std::size_t count);

    // The first few numbers are kept in place, as most arrays in records
    // are that short; once spilled, every number is in m_numbers.
    static constexpr std::size_t INLINE_NUMBERS = 2;
    std::uint64_t m_inline[INLINE_NUMBERS] = {};
    std::uint32_t m_inlineCount = 0;
    bool m_spilled = false;
    std::vector<std::uint64_t> m_numbers;
    Tm_type m_elementType;
    bool m_readsElsewhere = false;
    std::vector<Tm_struct> m_structs;
};

/// A u32 array holding its own copy of the elements given at construction.
class Tm_copy_backed_array : public Tm_array {
public:
    explicit Tm_copy_backed_array(const std::vector<std::uint32_t>& elements);
    Tm_copy_backed_array(std::vector<std::uint32_t>::const_iterator begin, std::size_t count);

    std::unique_ptr<Tm_array> clone() const override;
};

/// A read-only u32 array that reads the caller's vector whenever an element
/// is read. The vector must outlive the array (and the message holding it),
/// and keep at least the element count given at construction; an element
/// beyond the vector's current end raises Tm_out_of_range_exception instead
/// of being read. Copying the array (copying its message) takes the elements
/// as they are at that moment.
class Tm_backed_array : public Tm_array {
public:
    explicit Tm_backed_array(const std::vector<std::uint32_t>& source);
    Tm_backed_array(const std::vector<std::uint32_t>& source, std::size_t count);
    /// A temporary would be gone before the message is sent.
    explicit Tm_backed_array(std::vector<std::uint32_t>&& source) = delete;
    Tm_backed_array(std::vector<std::uint32_t>&& source, std::size_t count) = delete;

    std::unique_ptr<Tm_array> clone() const override;

protected:
    std::size_t ElementCount() const override { return m_count; }
    std::uint64_t NumberAt(std::size_t index) const override;
    void AppendNumber(std::uint64_t value) override;

private:
    const std::vector<std::uint32_t>* m_source;
    std::size_t m_count;
};

} // namespace molbus
