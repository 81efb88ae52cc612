#include "molbus/Struct.h"

#include "molbus/Array.h"
#include "molbus/Exception.h"

namespace molbus {

Tm_struct::Tm_struct() = default;
Tm_struct::Tm_struct(const Tm_struct& other) = default;
Tm_struct::Tm_struct(Tm_struct&& other) noexcept = default;
Tm_struct& Tm_struct::operator=(const Tm_struct& other) = default;
Tm_struct& Tm_struct::operator=(Tm_struct&& other) noexcept = default;
Tm_struct::~Tm_struct() = default;

void Tm_struct::add_member(const std::string& name, Tm_value value)
{
    if (m_emptySlots != 0) {
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            if (m_members[i].value.type() == Tm_type::NONE && m_members[i].name == name) {
                SetSlot(i, std::move(value));
                return;
            }
        }
    }
    if (value.type() == Tm_type::NONE)
        throw Tm_exception("member '" + name + "' added without a value");
    m_members.push_back(Member{name, std::move(value)});
}

void Tm_struct::add_member_and_own(const std::string& name, std::unique_ptr<Tm_struct> value)
{
    add_member(name, Tm_value(std::move(value)));
}

void Tm_struct::add_member_and_own(const std::string& name, std::unique_ptr<Tm_array> value)
{
    add_member(name, Tm_value(std::move(value)));
}

const Tm_value* Tm_struct::find_member(std::string_view name) const
{
    for (const Member& m : m_members) {
        if (m.name == name && m.value.type() != Tm_type::NONE)
            return &m.value;
    }
    return nullptr;
}

const Tm_value& Tm_struct::get_member(std::string_view name, std::size_t& hint) const
{
    const std::size_t n = m_members.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (hint + k) % n;
        const Member& m = m_members[i];
        if (m.name == name && m.value.type() != Tm_type::NONE) {
            hint = i + 1;
            return m.value;
        }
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
    if (index >= m_members.size())
        throw Tm_out_of_range_exception("member index " + std::to_string(index) + " out of range");
    return m_members[index].name;
}

const Tm_value& Tm_struct::member_value(std::size_t index) const
{
    if (index >= m_members.size())
        throw Tm_out_of_range_exception("member index " + std::to_string(index) + " out of range");
    return m_members[index].value;
}

void Tm_struct::clear()
{
    m_members.clear();
    m_emptySlots = 0;
}

std::string Tm_struct::to_string() const
{
    std::string out = "{";
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (i != 0)
            out += ',';
        out += m_members[i].name;
        out += ':';
        out += m_members[i].value.to_string();
    }
    out += '}';
    return out;
}

void Tm_struct::SetSlot(std::size_t index, Tm_value value)
{
    if (index >= m_members.size())
        throw Tm_out_of_range_exception("member index " + std::to_string(index) + " beyond the named members");
    if (value.type() == Tm_type::NONE)
        throw Tm_exception("member '" + m_members[index].name + "' added without a value");
    if (m_members[index].value.type() == Tm_type::NONE)
        --m_emptySlots;
    m_members[index].value = std::move(value);
}

void Tm_struct::ResetSlots(const std::vector<std::string>& names)
{
    m_members.clear();
    m_members.reserve(names.size());
    for (const std::string& name : names)
        m_members.push_back(Member{name, Tm_value()});
    m_emptySlots = names.size();
}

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
