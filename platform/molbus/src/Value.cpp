/*
 * Implements Tm_value, a tagged value whose m_type says which member holds it. Numbers and
 * booleans sit in m_number, while strings, files, structs and arrays live in heap objects the
 * value owns. Constructors either take ownership or make a copy, using clone for structs and
 * arrays. Copy assignment builds the copy before releasing the old object. Release frees the
 * object by type and returns the value to NONE.
 */
#include "molbus/Value.h"

#include "molbus/Array.h"
#include "molbus/Exception.h"
#include "molbus/Struct.h"

namespace molbus {

const char* tm_type_name(Tm_type type)
{
    switch (type) {
    case Tm_type::NONE: return "none";
    case Tm_type::U8: return "u8";
    case Tm_type::U16: return "u16";
    case Tm_type::U32: return "u32";
    case Tm_type::U64: return "u64";
    case Tm_type::BOOL: return "bool";
    case Tm_type::STRING: return "string";
    case Tm_type::FILE: return "file";
    case Tm_type::STRUCT: return "struct";
    case Tm_type::ARRAY: return "array";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

Tm_value::Tm_value(std::string v) : m_type(Tm_type::STRING), m_string(new std::string(std::move(v))) {}
Tm_value::Tm_value(const char* v) : Tm_value(std::string(v)) {}
Tm_value::Tm_value(Tm_file v) : m_type(Tm_type::FILE), m_file(new Tm_file(std::move(v))) {}
Tm_value::Tm_value(const Tm_struct& v) : Tm_value(v.clone()) {}
Tm_value::Tm_value(const Tm_array& v) : Tm_value(v.clone()) {}

Tm_value::Tm_value(std::unique_ptr<Tm_struct> v)
{
    // A null pointer is refused, so a STRUCT or ARRAY value built here has an object to point to.
    if (!v)
        throw Tm_exception("null struct added");
    m_type = Tm_type::STRUCT;
    m_struct = v.release();
}

Tm_value::Tm_value(std::unique_ptr<Tm_array> v)
{
    if (!v)
        throw Tm_exception("null array added");
    m_type = Tm_type::ARRAY;
    m_array = v.release();
}

Tm_value::Tm_value(const Tm_value& other)
{
    switch (other.m_type) {
    case Tm_type::STRING: m_string = new std::string(*other.m_string); break;
    case Tm_type::FILE: m_file = new Tm_file(*other.m_file); break;
    // Structs and arrays are copied through clone, so the copy owns its own object.
    case Tm_type::STRUCT: m_struct = other.m_struct->clone().release(); break;
    case Tm_type::ARRAY: m_array = other.m_array->clone().release(); break;
    // NONE, BOOL and the integer types copy only the number field.
    default: m_number = other.m_number; break;
    }
    m_type = other.m_type;
}

Tm_value& Tm_value::operator=(const Tm_value& other)
{
    if (this != &other) {
        // Copying first means a failing allocation leaves this value as it was. Only after that is
        // the old object released and the copy's taken over.
        Tm_value copy(other);
        Release();
        Steal(copy);
    }
    return *this;
}

void Tm_value::Release() noexcept
{
    switch (m_type) {
    case Tm_type::STRING: delete m_string; break;
    case Tm_type::FILE: delete m_file; break;
    case Tm_type::STRUCT: delete m_struct; break;
    case Tm_type::ARRAY: delete m_array; break;
    default: break;
    }
    m_type = Tm_type::NONE;
    // Zeroing the number as well leaves every NONE value in one known state.
    m_number = 0;
}

void Tm_value::Mismatch(Tm_type type, std::string_view what) const
{
    // An empty value throws out_of_range, as in "x has no value". Any other wrong type gives a
    // mismatch that names both types, as in "x is u8, not string".
    if (m_type == Tm_type::NONE)
        throw Tm_out_of_range_exception(std::string(what) + " has no value");
    throw Tm_type_mismatch_exception(std::string(what) + " is " + tm_type_name(m_type) + ", not " +
                                     tm_type_name(type));
}

const std::string& Tm_value::as_string(std::string_view what) const
{
    Expect(Tm_type::STRING, what);
    return *m_string;
}

const Tm_file& Tm_value::as_file(std::string_view what) const
{
    Expect(Tm_type::FILE, what);
    return *m_file;
}

std::string Tm_value::to_string() const
{
    switch (m_type) {
    case Tm_type::NONE: return "none";
    case Tm_type::BOOL: return std::string("bool=") + (as_bool() ? "true" : "false");
    case Tm_type::STRING: return "string=\"" + as_string() + "\"";
    case Tm_type::FILE: return "file=\"" + as_file().name + "\":" + std::to_string(as_file().number);
    case Tm_type::STRUCT:
        // The dynamic type marks a prenamed struct, giving for example "prenamed_struct{a:u8=1}".
        return (dynamic_cast<const Tm_prenamed_struct*>(m_struct) ? "prenamed_struct" : "struct") +
               as_struct().to_string();
    case Tm_type::ARRAY: return as_array().to_string();
    // Integer types print their type name and number, such as "u32=7".
    default: return std::string(tm_type_name(m_type)) + "=" + std::to_string(m_number);
    }
}

} // namespace molbus
