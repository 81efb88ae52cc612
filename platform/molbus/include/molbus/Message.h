#pragma once

#include "molbus/Array.h"
#include "molbus/Struct.h"
#include "molbus/Value.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace molbus {

/// One message to or from a daemon: a message type (0 request or
/// notification, 1 reply), a request name "interface.operation" and members in
/// numbered member groups (the body is group 1). Copies are deep.
class Message {
public:
    static constexpr int REQUEST = 0;
    static constexpr int REPLY = 1;
    static constexpr int BODY = 1;

    Message();
    Message(const Message& other);
    Message(Message&& other) noexcept;
    Message& operator=(const Message& other);
    Message& operator=(Message&& other) noexcept;
    ~Message();

    /// Forgets everything of an earlier use: request name, type 0 and every
    /// member of every group. memberGroups is the highest group to prepare.
    void clear(int memberGroups = BODY);
    /// Drops the members of every group but keeps the request name and the type.
    void clear_members();

    void set_msg_type(int type) { m_msgType = type; }
    int get_msg_type() const { return m_msgType; }
    void set_request_name(const std::string& name) { m_requestName = name; }
    const std::string& get_request_name() const { return m_requestName; }
    /// The interface part of the request name ("ngc_1" of "ngc_1.ControlStack");
    /// the whole name when it has no point.
    std::string get_message_set_name() const;

    void add_member(int group, const std::string& name, Tm_value value);
    /// A file member: a file name and a number.
    void add_member(int group, const std::string& name, const std::string& fileName, std::uint32_t number);
    void add_member_and_own(int group, const std::string& name, std::unique_ptr<Tm_struct> value);
    void add_member_and_own(int group, const std::string& name, std::unique_ptr<Tm_array> value);

    std::uint8_t get_member_uint8(int group, std::string_view name) const;
    std::uint16_t get_member_uint16(int group, std::string_view name) const;
    std::uint32_t get_member_uint32(int group, std::string_view name) const;
    std::uint64_t get_member_uint64(int group, std::string_view name) const;
    bool get_member_bool(int group, std::string_view name) const;
    const std::string& get_member_string(int group, std::string_view name) const;
    const Tm_file& get_member_file(int group, std::string_view name) const;
    const Tm_struct& get_member_struct(int group, std::string_view name) const;
    const Tm_array& get_member_array(int group, std::string_view name) const;
    /// Null when the group or the member is missing.
    const Tm_value* find_member(int group, std::string_view name) const;

    /// The members of a group; Tm_out_of_range_exception for a group the
    /// message does not have.
    const Tm_struct& get_member_group(int group) const;
    int member_group_count() const { return static_cast<int>(m_groupCount); }

    /// e.g. ngc_1.Echo/0 1{Command:string="Echo"}
    std::string to_string() const;

private:
    Tm_struct& Group(int group);
    Tm_struct& GroupAt(std::size_t group)
    {
        return group < INLINE_GROUPS ? m_firstGroups[group] : m_moreGroups[group - INLINE_GROUPS];
    }
    const Tm_struct& GroupAt(std::size_t group) const
    {
        return group < INLINE_GROUPS ? m_firstGroups[group] : m_moreGroups[group - INLINE_GROUPS];
    }
    /// Makes groups 0 to count - 1 exist; the groups added are empty.
    void GrowGroups(std::size_t count);

    // Messages mostly have the groups 0 and the body only: kept in place, a
    // new message allocates nothing for them.
    static constexpr std::size_t INLINE_GROUPS = 2;
    int m_msgType = REQUEST;
    std::string m_requestName;
    std::size_t m_groupCount = 0;
    std::array<Tm_struct, INLINE_GROUPS> m_firstGroups;
    std::vector<Tm_struct> m_moreGroups;
};

} // namespace molbus
