/*
 * Implements arrays whose elements are fixed-width numbers, each held as a uint64, or structs.
 * Numbers sit in two inline slots until a third arrives, then all of them move to m_numbers. The
 * header's inline getters handle the common case. Anything else goes to CheckedNumber or
 * CheckedStruct, which check the type, then the index, then read through the virtual NumberAt.
 * Backed arrays override NumberAt and AppendNumber to read the caller's vector and refuse writes.
 * Cloning a backed array takes a snapshot as a copy-backed array.
 */
#include "molbus/Array.h"

#include "molbus/Exception.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace molbus {

// Only the four number widths and STRUCT are accepted as element types; bool, string, file, array
// and NONE throw, so no array of those can exist.
Tm_array::Tm_array(Tm_type elementType) : m_elementType(elementType)
{
    switch (elementType) {
    case Tm_type::U8:
    case Tm_type::U16:
    case Tm_type::U32:
    case Tm_type::U64:
    case Tm_type::STRUCT: return;
    default: throw Tm_exception(std::string("no array of ") + tm_type_name(elementType));
    }
}

// Delegates first so the element-type check still runs, then sets the flag that makes the inline
// fast paths fall back to ElementCount and NumberAt.
Tm_array::Tm_array(Tm_type elementType, ReadsElsewhere) : Tm_array(elementType) { m_readsElsewhere = true; }

Tm_array::Tm_array(const Tm_array& other)
    : m_inlineCount(other.m_inlineCount), m_spilled(other.m_spilled), m_numbers(other.m_numbers),
      m_elementType(other.m_elementType), m_readsElsewhere(other.m_readsElsewhere), m_structs(other.m_structs)
{
    std::copy(std::begin(other.m_inline), std::end(other.m_inline), std::begin(m_inline));
}

Tm_array& Tm_array::operator=(const Tm_array& other)
{
    if (this != &other) {
        std::copy(std::begin(other.m_inline), std::end(other.m_inline), std::begin(m_inline));
        m_inlineCount = other.m_inlineCount;
        m_spilled = other.m_spilled;
        m_numbers = other.m_numbers;
        m_elementType = other.m_elementType;
        m_structs = other.m_structs;
    }
    return *this;
}
Tm_array::~Tm_array() = default;

// Counts owned elements; size() calls it only when m_readsElsewhere is set.
std::size_t Tm_array::ElementCount() const
{
    return m_elementType == Tm_type::STRUCT ? m_structs.size() : NumberCount();
}

void Tm_array::Expect(Tm_type type) const
{
    if (type != m_elementType)
        throw Tm_type_mismatch_exception(std::string("array of ") + tm_type_name(m_elementType) + " read as " +
                                         tm_type_name(type));
}

void Tm_array::CheckIndex(std::size_t index) const
{
    if (index >= size())
        throw Tm_out_of_range_exception("array index " + std::to_string(index) + " not below " +
                                        std::to_string(size()));
}

// Has no bounds check because CheckedNumber and to_string call it only with an index below size().
std::uint64_t Tm_array::NumberAt(std::size_t index) const { return Numbers()[index]; }

// Two numbers fit inline, and the third spills both into m_numbers with room for four. For
// example, adding 7, 8 and 9 leaves m_numbers = {7, 8, 9} and m_inlineCount 0.
void Tm_array::AppendNumber(std::uint64_t value)
{
    if (!m_spilled && m_inlineCount < INLINE_NUMBERS) {
        m_inline[m_inlineCount++] = value;
        return;
    }
    if (!m_spilled)
        Spill(2 * INLINE_NUMBERS);
    m_numbers.push_back(value);
}

// Reserves even when already spilled, so reserve() can still grow capacity. The copy out of
// m_inline happens once, and after it only m_numbers is read.
void Tm_array::Spill(std::size_t count)
{
    m_numbers.reserve(count);
    if (m_spilled)
        return;
    m_numbers.assign(m_inline, m_inline + m_inlineCount);
    m_inlineCount = 0;
    m_spilled = true;
}

// Checks the type before the index, so a wrong-type read reports a mismatch even when the index is
// also out of range.
std::uint64_t Tm_array::CheckedNumber(Tm_type type, std::size_t index) const
{
    Expect(type);
    CheckIndex(index);
    return NumberAt(index);
}

const Tm_struct& Tm_array::CheckedStruct(std::size_t index) const
{
    Expect(Tm_type::STRUCT);
    CheckIndex(index);
    return m_structs[index];
}

void Tm_array::add_uint8(std::uint8_t value)
{
    Expect(Tm_type::U8);
    AppendNumber(value);
}

void Tm_array::add_uint16(std::uint16_t value)
{
    Expect(Tm_type::U16);
    AppendNumber(value);
}

void Tm_array::add_uint32(std::uint32_t value)
{
    Expect(Tm_type::U32);
    AppendNumber(value);
}

void Tm_array::add_uint64(std::uint64_t value)
{
    Expect(Tm_type::U64);
    AppendNumber(value);
}

void Tm_array::add_struct(Tm_struct value)
{
    Expect(Tm_type::STRUCT);
    m_structs.push_back(std::move(value));
}

// Two numbers fit inline, so a count of two or less on an unspilled array reserves nothing.
void Tm_array::reserve(std::size_t count)
{
    if (m_elementType == Tm_type::STRUCT)
        m_structs.reserve(count);
    else if (m_spilled || count > INLINE_NUMBERS)
        Spill(count);
}

std::unique_ptr<Tm_array> Tm_array::clone() const { return std::make_unique<Tm_array>(*this); }

std::string Tm_array::to_string() const
{
    std::string out = std::string(tm_type_name(m_elementType)) + "[]=[";
    for (std::size_t i = 0; i < size(); ++i) {
        if (i != 0)
            out += ',';
        out += m_elementType == Tm_type::STRUCT ? m_structs[i].to_string() : std::to_string(NumberAt(i));
    }
    out += ']';
    return out;
}

Tm_copy_backed_array::Tm_copy_backed_array(const std::vector<std::uint32_t>& elements)
    : Tm_copy_backed_array(elements.begin(), elements.size())
{
}

Tm_copy_backed_array::Tm_copy_backed_array(std::vector<std::uint32_t>::const_iterator begin, std::size_t count)
    : Tm_array(Tm_type::U32)
{
    // A count above two spills first, so the elements go straight into the reserved vector.
    reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        AppendNumber(begin[static_cast<std::ptrdiff_t>(i)]);
}

std::unique_ptr<Tm_array> Tm_copy_backed_array::clone() const
{
    return std::make_unique<Tm_copy_backed_array>(*this);
}

Tm_backed_array::Tm_backed_array(const std::vector<std::uint32_t>& source) : Tm_backed_array(source, source.size())
{
}

Tm_backed_array::Tm_backed_array(const std::vector<std::uint32_t>& source, std::size_t count)
    : Tm_array(Tm_type::U32, ReadsElsewhere{}), m_source(&source), m_count(count)
{
    // A count larger than the vector is refused here; a vector that shrinks later is caught on
    // each read by NumberAt.
    if (count > source.size())
        throw Tm_out_of_range_exception("backed array of " + std::to_string(count) + " elements over a vector of " +
                                        std::to_string(source.size()));
}

std::uint64_t Tm_backed_array::NumberAt(std::size_t index) const
{
    if (index >= m_source->size())
        throw Tm_out_of_range_exception("backed array's vector shrank below index " + std::to_string(index));
    return (*m_source)[index];
}

// add_uint32 passes its type check and then throws here.
void Tm_backed_array::AppendNumber(std::uint64_t) { throw Tm_exception("a backed array is read-only"); }

// Reads every element through NumberAt, so a shrunken vector raises here. The result is an owning
// copy-backed array with no link to the caller's vector.
std::unique_ptr<Tm_array> Tm_backed_array::clone() const
{
    std::vector<std::uint32_t> now;
    now.reserve(m_count);
    for (std::size_t i = 0; i < m_count; ++i)
        now.push_back(static_cast<std::uint32_t>(NumberAt(i)));
    return std::make_unique<Tm_copy_backed_array>(now);
}

} // namespace molbus
