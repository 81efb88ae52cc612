#include "ilmsg/RoutingTypes.h"

#include "ilmsg/Requests.h"
#include "molbus/Exception.h"

#include <gtest/gtest.h>

namespace {

using molbus::Message;
using namespace zel::kelvane::routingtypes_1_bll;

Message Reply(const char* status)
{
    Message reply;
    reply.set_msg_type(1);
    reply.add_member(1, "status", status);
    return reply;
}

Message StateReply(const char* daemon, const char* state)
{
    auto s = std::make_unique<molbus::Tm_struct>();
    s->add_member("daemon", daemon);
    s->add_member("daemonState", state);
    s->add_member("configCounter", std::uint32_t{7});
    s->add_member("configuredProtocolBits", std::uint32_t{0x21});
    s->add_member("finishedProtocolBits", std::uint32_t{0x1});
    Message reply;
    reply.set_msg_type(1);
    reply.add_member_and_own(1, "status", std::move(s));
    return reply;
}

// Unknown, differently cased or empty status texts must never read as
// Success; the decoder stores and returns the same value.
TEST(RoutingTypesTest, StatusCodeText)
{
    const std::pair<const char*, StatusCode_t> rows[] = {
        {"Success", StatusCode_t::Success}, {"Failure", StatusCode_t::Failure}, {"success", StatusCode_t::Max},
        {"", StatusCode_t::Max},           {"Succeeded", StatusCode_t::Max},
    };
    for (const auto& [text, expected] : rows) {
        StatusCode_t out = StatusCode_t::Success;
        EXPECT_EQ(DecodeStatusCode(Reply(text), out), expected) << text;
        EXPECT_EQ(out, expected) << text;
    }
}

// A reply without "status", or whose "status" is a struct, must raise rather
// than read as some code.
TEST(RoutingTypesTest, StatusCodeBadReplyRaises)
{
    StatusCode_t out{};
    EXPECT_THROW(DecodeStatusCode(Message(), out), molbus::Tm_out_of_range_exception);
    EXPECT_THROW(DecodeStatusCode(StateReply("GATED", "FINISHED"), out), molbus::Tm_type_mismatch_exception);
}

// Daemon states decode 0, 1, 2; an unknown one must not be FINISHED.
TEST(RoutingTypesTest, ReconfigurationState)
{
    const std::pair<const char*, ReconfigurationDaemonState_t> rows[] = {
        {"FINISHED", ReconfigurationDaemonState_t::FINISHED},
        {"IN_PROGRESS", ReconfigurationDaemonState_t::IN_PROGRESS},
        {"IFS_PENDING", ReconfigurationDaemonState_t::IFS_PENDING},
        {"DONE", static_cast<ReconfigurationDaemonState_t>(3)},
    };
    for (const auto& [text, expected] : rows) {
        ReconfigurationState_t state;
        DecodeReconfigurationState(StateReply("PIMD", text), state);
        EXPECT_EQ(state, (ReconfigurationState_t{Daemon_t::PIMD, expected, 7, 0x21, 0x1})) << text;
    }
    EventSchedulerState_t sched;
    DecodeEventSchedulerState(StateReply("BFDD", "IN_PROGRESS"), sched);
    EXPECT_EQ(sched, (EventSchedulerState_t{Daemon_t::BFDD, EventSchedulerDaemonState_t::IN_PROGRESS}));
    DecodeEventSchedulerState(StateReply("bfdd", "IFS_PENDING"), sched);
    EXPECT_EQ(sched.daemon, Daemon_t::MAX);
    EXPECT_NE(sched.daemonState, EventSchedulerDaemonState_t::FINISHED);
    EXPECT_NE(sched.daemonState, EventSchedulerDaemonState_t::IN_PROGRESS);
}

// A reconfiguration state whose counter has another width, or that lacks a
// member, must raise and leave the caller's record as it was.
TEST(RoutingTypesTest, ReconfigurationStateBadStructRaises)
{
    ReconfigurationState_t state{Daemon_t::STPD, ReconfigurationDaemonState_t::IN_PROGRESS, 1, 2, 3};
    const ReconfigurationState_t before = state;
    molbus::Tm_struct s;
    s.add_member("daemon", "GATED");
    s.add_member("daemonState", "FINISHED");
    s.add_member("configCounter", std::uint64_t{7});
    EXPECT_THROW(ReadReconfigurationState(s, state), molbus::Tm_type_mismatch_exception);
    molbus::Tm_struct missing;
    missing.add_member("daemon", "GATED");
    EXPECT_THROW(ReadReconfigurationState(missing, state), molbus::Tm_out_of_range_exception);
    EXPECT_EQ(state, before);
}

// Every map's end value must be none of its named values, so an unknown
// text can never pass for a named one.
TEST(RoutingTypesTest, MapsEndOutsideNamedValues)
{
    const molbus::tm_enum_map* maps[] = {ControlType_t_map, StatusCode_t_map, Daemon_t_map,
                                         ReconfigurationDaemonState_t_map, EventSchedulerDaemonState_t_map,
                                         zel::kelvane::ngc_1_bll::LabelResolutionMode_t_map};
    for (const molbus::tm_enum_map* map : maps) {
        const molbus::tm_enum_map* end = map;
        while (end->name != nullptr)
            ++end;
        for (const molbus::tm_enum_map* e = map; e != end; ++e) {
            EXPECT_NE(e->value, end->value) << e->name;
            EXPECT_EQ(molbus::tms_string_to_enum(e->name, map), e->value);
        }
    }
}

} // namespace
