#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace molbus {

class Tm_struct;
class Tm_array;

/// Wire type of a member or of an array's elements. NONE marks a member slot
/// that is named but holds no value yet (a prenamed struct before filling).
enum class Tm_type { NONE, U8, U16, U32, U64, BOOL, STRING, FILE, STRUCT, ARRAY };

/// Short name of a type as it appears in dumps and errors ("u32", "struct").
const char* tm_type_name(Tm_type type);

/// A file reference member: a file name and a number (offset or size).
struct Tm_file {
    std::string name;
    std::uint32_t number = 0;
};

/// One typed value. Constructors exist per wire type only, so an untyped
/// literal (add_member(name, 5)) does not compile: the width is always chosen.
/// Copies are deep.
class Tm_value {
public:
    Tm_value() = default;
    Tm_value(std::uint8_t v) : m_type(Tm_type::U8), m_number(v) {}
    Tm_value(std::uint16_t v) : m_type(Tm_type::U16), m_number(v) {}
    Tm_value(std::uint32_t v) : m_type(Tm_type::U32), m_number(v) {}
    Tm_value(std::uint64_t v) : m_type(Tm_type::U64), m_number(v) {}
    Tm_value(bool v) : m_type(Tm_type::BOOL), m_number(v ? 1 : 0) {}
    Tm_value(std::string v);
    Tm_value(const char* v);
    Tm_value(Tm_file v);
    Tm_value(const Tm_struct& v);
    Tm_value(const Tm_array& v);
    Tm_value(std::unique_ptr<Tm_struct> v);
    Tm_value(std::unique_ptr<Tm_array> v);
    Tm_value(const Tm_value& other);
    Tm_value(Tm_value&& other) noexcept { Steal(other); }
    Tm_value& operator=(const Tm_value& other);
    // Inline, as the destructor: filling a record's slots is mostly numbers.
    Tm_value& operator=(Tm_value&& other) noexcept
    {
        if (this != &other) {
            if (m_type >= Tm_type::STRING)
                Release();
            Steal(other);
        }
        return *this;
    }
    // Inline: only the types from STRING on own a heap object, and records
    // are mostly numbers.
    ~Tm_value()
    {
        if (m_type >= Tm_type::STRING)
            Release();
    }

    Tm_type type() const { return m_type; }

    /// Readers raise Tm_type_mismatch_exception for a value of another type
    /// and Tm_out_of_range_exception for an empty slot; what names the value in
    /// the error text.
    std::uint8_t as_uint8(std::string_view what = "value") const
    {
        return static_cast<std::uint8_t>(Number(Tm_type::U8, what));
    }
    std::uint16_t as_uint16(std::string_view what = "value") const
    {
        return static_cast<std::uint16_t>(Number(Tm_type::U16, what));
    }
    std::uint32_t as_uint32(std::string_view what = "value") const
    {
        return static_cast<std::uint32_t>(Number(Tm_type::U32, what));
    }
    std::uint64_t as_uint64(std::string_view what = "value") const { return Number(Tm_type::U64, what); }
    bool as_bool(std::string_view what = "value") const { return Number(Tm_type::BOOL, what) != 0; }
    const std::string& as_string(std::string_view what = "value") const;
    const Tm_file& as_file(std::string_view what = "value") const;
    const Tm_struct& as_struct(std::string_view what = "value") const
    {
        Expect(Tm_type::STRUCT, what);
        return *m_struct;
    }
    const Tm_array& as_array(std::string_view what = "value") const
    {
        Expect(Tm_type::ARRAY, what);
        return *m_array;
    }

    std::string to_string() const;

private:
    void Expect(Tm_type type, std::string_view what) const
    {
        if (m_type != type)
            Mismatch(type, what);
    }
    std::uint64_t Number(Tm_type type, std::string_view what) const
    {
        Expect(type, what);
        return m_number;
    }
    [[noreturn]] void Mismatch(Tm_type type, std::string_view what) const;
    void Release() noexcept;
    void Steal(Tm_value& other) noexcept
    {
        m_type = other.m_type;
        m_number = 0;
        switch (m_type) {
        case Tm_type::STRING: m_string = other.m_string; break;
        case Tm_type::FILE: m_file = other.m_file; break;
        case Tm_type::STRUCT: m_struct = other.m_struct; break;
        case Tm_type::ARRAY: m_array = other.m_array; break;
        default: m_number = other.m_number; break;
        }
        other.m_type = Tm_type::NONE;
        other.m_number = 0;
    }

    Tm_type m_type = Tm_type::NONE;
    // Numbers inline, everything else owned behind one pointer, so that a
    // value is two words: records are mostly numbers.
    union {
        std::uint64_t m_number = 0;
        const std::string* m_string;
        Tm_file* m_file;
        Tm_struct* m_struct;
        Tm_array* m_array;
    };
};

} // namespace molbus
