/*
 * Holds a message as a request name, a message type and numbered member groups, where each group
 * is a Tm_struct of named values. Writing calls go through Group, which creates every group up to
 * the one asked for. Reading calls use get_member_group or find_member and never add groups.
 * m_groupCount bounds every group loop. m_moreGroups grows only once that count passes
 * INLINE_GROUPS. The typed getters forward to the group's Tm_struct, so a group beyond the count
 * throws Tm_out_of_range_exception.
 */
#include "molbus/Message.h"

#include "molbus/Exception.h"

namespace molbus {

// Reaches its starting state through clear() with its default argument, so a new message and a
// cleared one look alike.
Message::Message() { clear(); }
Message::Message(const Message& other) = default;
// A message moved from is left without groups, as an emptied vector of them would be.
Message::Message(Message&& other) noexcept
    : m_msgType(other.m_msgType), m_requestName(std::move(other.m_requestName)), m_groupCount(other.m_groupCount),
      m_firstGroups(std::move(other.m_firstGroups)), m_moreGroups(std::move(other.m_moreGroups))
{
    other.m_groupCount = 0;
}
Message& Message::operator=(const Message& other) = default;
Message& Message::operator=(Message&& other) noexcept
{
    if (this != &other) {
        m_msgType = other.m_msgType;
        m_requestName = std::move(other.m_requestName);
        m_groupCount = other.m_groupCount;
        m_firstGroups = std::move(other.m_firstGroups);
        m_moreGroups = std::move(other.m_moreGroups);
        // Zeroing the source's count keeps its group loops off groups whose storage has moved
        // here.
        other.m_groupCount = 0;
    }
    return *this;
}
Message::~Message() = default;

// Resets to an empty request with memberGroups + 1 empty groups: group 0 and memberGroups more, so
// clear(2) leaves a count of 3.
void Message::clear(int memberGroups)
{
    // A negative count throws before any state changes.
    if (memberGroups < 0)
        throw Tm_out_of_range_exception("member group count " + std::to_string(memberGroups));
    m_msgType = REQUEST;
    m_requestName.clear();
    // Inline groups are emptied in place, while extra ones go with m_moreGroups. The count
    // restarts at 0 so GrowGroups sets it afresh.
    for (Tm_struct& group : m_firstGroups)
        group.clear();
    m_moreGroups.clear();
    m_groupCount = 0;
    GrowGroups(static_cast<std::size_t>(memberGroups) + 1);
}

void Message::clear_members()
{
    // Empties each counted group but keeps the count, the name and the type.
    for (std::size_t g = 0; g < m_groupCount; ++g)
        GroupAt(g).clear();
}

void Message::GrowGroups(std::size_t count)
{
    // Only raises the count; a smaller or equal count is ignored. A count of INLINE_GROUPS + 2
    // resizes m_moreGroups to 2.
    if (count <= m_groupCount)
        return;
    if (count > INLINE_GROUPS)
        m_moreGroups.resize(count - INLINE_GROUPS);
    m_groupCount = count;
}

std::string Message::get_message_set_name() const
{
    // Gives the text before the first '.': "Svc.Op" gives "Svc". With no '.', find returns npos
    // and the whole name comes back.
    return m_requestName.substr(0, m_requestName.find('.'));
}

Tm_struct& Message::Group(int group)
{
    // Accepts 0 to 255 and creates any missing groups below the one asked for. Group(3) on a
    // one-group message leaves groups 1 and 2 empty.
    if (group < 0 || group > 255)
        throw Tm_out_of_range_exception("member group " + std::to_string(group));
    GrowGroups(static_cast<std::size_t>(group) + 1);
    return GroupAt(static_cast<std::size_t>(group));
}

const Tm_struct& Message::get_member_group(int group) const
{
    // Read-only access never grows the groups, so a group beyond the count throws instead.
    if (group < 0 || static_cast<std::size_t>(group) >= m_groupCount)
        throw Tm_out_of_range_exception("no member group " + std::to_string(group));
    return GroupAt(static_cast<std::size_t>(group));
}

void Message::add_member(int group, const std::string& name, Tm_value value)
{
    Group(group).add_member(name, std::move(value));
}

void Message::add_member(int group, const std::string& name, const std::string& fileName, std::uint32_t number)
{
    Group(group).add_member(name, Tm_value(Tm_file{fileName, number}));
}

void Message::add_member_and_own(int group, const std::string& name, std::unique_ptr<Tm_struct> value)
{
    Group(group).add_member_and_own(name, std::move(value));
}

void Message::add_member_and_own(int group, const std::string& name, std::unique_ptr<Tm_array> value)
{
    Group(group).add_member_and_own(name, std::move(value));
}

const Tm_value* Message::find_member(int group, std::string_view name) const
{
    // Same bounds as get_member_group, but a missing group gives nullptr instead of an exception.
    if (group < 0 || static_cast<std::size_t>(group) >= m_groupCount)
        return nullptr;
    return GroupAt(static_cast<std::size_t>(group)).find_member(name);
}

// clang-format off
std::uint8_t Message::get_member_uint8(int g, std::string_view n) const { return get_member_group(g).get_member_uint8(n); }
std::uint16_t Message::get_member_uint16(int g, std::string_view n) const { return get_member_group(g).get_member_uint16(n); }
std::uint32_t Message::get_member_uint32(int g, std::string_view n) const { return get_member_group(g).get_member_uint32(n); }
std::uint64_t Message::get_member_uint64(int g, std::string_view n) const { return get_member_group(g).get_member_uint64(n); }
bool Message::get_member_bool(int g, std::string_view n) const { return get_member_group(g).get_member_bool(n); }
const std::string& Message::get_member_string(int g, std::string_view n) const { return get_member_group(g).get_member_string(n); }
const Tm_file& Message::get_member_file(int g, std::string_view n) const { return get_member_group(g).get_member_file(n); }
const Tm_struct& Message::get_member_struct(int g, std::string_view n) const { return get_member_group(g).get_member_struct(n); }
const Tm_array& Message::get_member_array(int g, std::string_view n) const { return get_member_group(g).get_member_array(n); }
// clang-format on

std::string Message::to_string() const
{
    // Starts with name/type, then adds ' ', the index and the group text for each non-empty group.
    // A group 1 holding u32 member a = 7 adds " 1{a:u32=7}". Empty groups are left out, so gaps in
    // the indexes show.
    std::string out = m_requestName + "/" + std::to_string(m_msgType);
    for (std::size_t g = 0; g < m_groupCount; ++g) {
        if (GroupAt(g).member_count() == 0)
            continue;
        out += ' ' + std::to_string(g) + GroupAt(g).to_string();
    }
    return out;
}

} // namespace molbus
