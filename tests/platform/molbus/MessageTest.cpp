#include "molbus/Message.h"

#include "molbus/Array.h"
#include "molbus/EnumMap.h"
#include "molbus/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace molbus;

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_msg.clear(1);
        m_msg.set_request_name("ngc_1.Probe");
        m_msg.add_member(1, "u8", std::uint8_t{8});
        m_msg.add_member(1, "u16", std::uint16_t{16});
        m_msg.add_member(1, "u32", std::uint32_t{32});
        m_msg.add_member(1, "u64", std::uint64_t{1} << 40);
        m_msg.add_member(1, "flag", true);
        m_msg.add_member(1, "text", "Success");
        auto inner = std::make_unique<Tm_struct>();
        inner->add_member("x", std::uint32_t{7});
        m_msg.add_member_and_own(1, "inner", std::move(inner));
        auto list = std::make_unique<Tm_array>(Tm_type::U16);
        list->add_uint16(3);
        list->add_uint16(4);
        m_msg.add_member_and_own(1, "list", std::move(list));
    }

    Message m_msg;
};

// Every reader must return the member at its own width, and members keep the
// order of adding.
TEST_F(MessageTest, TypedReadersAndOrder)
{
    EXPECT_EQ(m_msg.get_member_uint8(1, "u8"), 8);
    EXPECT_EQ(m_msg.get_member_uint16(1, "u16"), 16);
    EXPECT_EQ(m_msg.get_member_uint32(1, "u32"), 32u);
    EXPECT_EQ(m_msg.get_member_uint64(1, "u64"), std::uint64_t{1} << 40);
    EXPECT_TRUE(m_msg.get_member_bool(1, "flag"));
    EXPECT_EQ(m_msg.get_member_string(1, "text"), "Success");
    EXPECT_EQ(m_msg.get_member_struct(1, "inner").get_member_uint32("x"), 7u);
    EXPECT_EQ(m_msg.get_member_array(1, "list").get_uint16(1), 4);
    EXPECT_EQ(m_msg.to_string(), "ngc_1.Probe/0 1{u8:u8=8,u16:u16=16,u32:u32=32,u64:u64=1099511627776,"
                                 "flag:bool=true,text:string=\"Success\",inner:struct{x:u32=7},list:u16[]=[3,4]}");
    EXPECT_EQ(m_msg.get_message_set_name(), "ngc_1");
}

// A missing member or one read at another type must raise the library's
// error, never yield a default value.
TEST_F(MessageTest, MissingOrMistypedMemberRaises)
{
    struct Row {
        const char* what;
        std::function<void()> read;
        bool mismatch;
    };
    const Row rows[] = {
        {"u32 read as u64", [&] { m_msg.get_member_uint64(1, "u32"); }, true},
        {"u8 read as u16", [&] { m_msg.get_member_uint16(1, "u8"); }, true},
        {"string read as bool", [&] { m_msg.get_member_bool(1, "text"); }, true},
        {"array read as struct", [&] { m_msg.get_member_struct(1, "list"); }, true},
        {"u16 array read at u32", [&] { m_msg.get_member_array(1, "list").get_uint32(0); }, true},
        {"u16 array read as struct", [&] { m_msg.get_member_array(1, "list").get_struct(0); }, true},
        {"missing member", [&] { m_msg.get_member_uint32(1, "nope"); }, false},
        {"missing group", [&] { m_msg.get_member_uint32(2, "u32"); }, false},
        {"index past the end", [&] { m_msg.get_member_array(1, "list").get_uint16(2); }, false},
        {"member of another case", [&] { m_msg.get_member_uint32(1, "U32"); }, false},
    };
    for (const Row& row : rows) {
        if (row.mismatch)
            EXPECT_THROW(row.read(), Tm_type_mismatch_exception) << row.what;
        else
            EXPECT_THROW(row.read(), Tm_out_of_range_exception) << row.what;
    }
}

// Reusing a message must leave nothing of the earlier request; the
// simulator's clear_members keeps only the request name and type.
TEST_F(MessageTest, ClearForgetsEverythingClearMembersKeepsName)
{
    m_msg.set_msg_type(1);
    Message kept = m_msg;
    kept.clear_members();
    EXPECT_EQ(kept.to_string(), "ngc_1.Probe/1");
    m_msg.clear(1);
    EXPECT_EQ(m_msg.to_string(), "/0");
    EXPECT_EQ(m_msg.find_member(1, "u8"), nullptr);
}

// Catches a group past the first two that is lost, one that a clear leaves
// behind, and a message moved from that still shows its groups.
TEST(MessageGroupsTest, HighGroupsClearAndMovedFrom)
{
    Message msg;
    EXPECT_EQ(msg.member_group_count(), 2);
    msg.add_member(3, "late", std::uint32_t{3});
    msg.add_member(1, "body", std::uint32_t{1});
    EXPECT_EQ(msg.member_group_count(), 4);
    EXPECT_EQ(msg.get_member_uint32(3, "late"), 3u);
    EXPECT_EQ(msg.get_member_group(2).member_count(), 0u);

    Message moved = std::move(msg);
    EXPECT_EQ(moved.get_member_uint32(3, "late"), 3u);
    EXPECT_EQ(msg.member_group_count(), 0);
    EXPECT_EQ(msg.find_member(1, "body"), nullptr);

    moved.clear(0);
    EXPECT_EQ(moved.member_group_count(), 1);
    EXPECT_EQ(moved.find_member(3, "late"), nullptr);
    EXPECT_THROW(moved.get_member_group(1), Tm_out_of_range_exception);
    moved.add_member(2, "again", std::uint8_t{2});
    EXPECT_EQ(moved.find_member(1, "body"), nullptr);
    EXPECT_EQ(moved.to_string(), "/0 2{again:u8=2}");
}

// A copy is deep: it must survive the original being cleared.
TEST_F(MessageTest, CopyIsDeep)
{
    const Message copy = m_msg;
    const std::string before = copy.to_string();
    m_msg.clear(1);
    EXPECT_EQ(copy.to_string(), before);
}

// A backed array reads the caller's vector when read (so a request carries
// what the vector holds when sent); a copy-backed one keeps the elements of
// construction; copying a message snapshots a backed array; a vector that
// shrank is never read past its end.
TEST(BackedArrayTest, OwnershipAndLifetime)
{
    std::vector<std::uint32_t> ids{1, 2, 3};
    Message msg;
    msg.add_member_and_own(1, "backed", std::make_unique<Tm_backed_array>(ids));
    msg.add_member_and_own(1, "copied", std::make_unique<Tm_copy_backed_array>(ids));
    ids[0] = 9;
    const Message snapshot = msg;
    ids[1] = 8;
    EXPECT_EQ(msg.get_member_array(1, "backed").get_uint32(0), 9u);
    EXPECT_EQ(msg.get_member_array(1, "backed").get_uint32(1), 8u);
    EXPECT_EQ(msg.get_member_array(1, "copied").get_uint32(0), 1u);
    EXPECT_EQ(snapshot.get_member_array(1, "backed").get_uint32(1), 2u);
    ids.resize(1);
    EXPECT_EQ(msg.get_member_array(1, "backed").size(), 3u);
    EXPECT_THROW(msg.get_member_array(1, "backed").get_uint32(2), Tm_out_of_range_exception);
    EXPECT_THROW(Tm_backed_array(ids, 5), Tm_out_of_range_exception);
}


// Catches elements lost or misread where a number array moves from its
// in-place storage to the heap (growing, reserving before or after the
// first elements, copying or assigning over an array of another length).
TEST(NumberArrayTest, ElementsSurviveEveryLengthReserveAndCopy)
{
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
        for (std::size_t reserveAfter : {std::size_t{0}, std::size_t{1}, std::size_t{9}}) {
            SCOPED_TRACE("count " + std::to_string(count) + ", reserve after " + std::to_string(reserveAfter));
            Tm_array array(Tm_type::U32);
            if (reserveAfter == 9)
                array.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                if (i == reserveAfter)
                    array.reserve(count + 1);
                array.add_uint32(static_cast<std::uint32_t>(100 + i));
            }
            Tm_array assigned(Tm_type::U32);
            for (int i = 0; i < 5; ++i)
                assigned.add_uint32(1);
            assigned = array;
            const std::unique_ptr<Tm_array> clone = array.clone();
            const Tm_copy_backed_array backed(std::vector<std::uint32_t>(count, 7));
            for (const Tm_array* a : {&array, &assigned, clone.get()}) {
                ASSERT_EQ(a->size(), count);
                for (std::size_t i = 0; i < count; ++i)
                    EXPECT_EQ(a->get_uint32(i), 100 + i);
                EXPECT_THROW(a->get_uint32(count), Tm_out_of_range_exception);
            }
            ASSERT_EQ(backed.size(), count);
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(backed.get_uint32(i), 7u);
        }
    }
}
// Catches the lookup that tries the slot after the last one found taking a
// later duplicate of a name, or a slot of a struct the struct no longer is
// (cleared, renamed, assigned over, moved from): the first member of a name
// wins in any reading order, and an empty prenamed slot of the name does not
// count.
TEST(StructLookupTest, FirstMemberOfANameWinsInAnyReadingOrder)
{
    Tm_struct s;
    s.add_member("a", std::uint32_t{2});
    s.add_member("b", std::uint32_t{1});
    s.add_member("a", std::uint32_t{8});
    for (const char* before : {"", "a", "b"}) {
        if (*before != '\0')
            s.get_member(before);
        EXPECT_EQ(s.get_member_uint32("a"), 2u) << "after " << before;
        EXPECT_EQ(s.get_member_uint32("b"), 1u) << "after " << before;
        EXPECT_EQ(s.get_member_uint32("a"), 2u) << "after " << before;
    }
    const Tm_struct copy = s;
    EXPECT_EQ(copy.get_member_uint32("b"), 1u);
    EXPECT_EQ(copy.get_member_uint32("a"), 2u);

    Tm_prenamed_struct p;
    p.clear({"a", "a"});
    p.add_member(1, std::uint32_t{5});
    EXPECT_EQ(p.get_member_uint32("a"), 5u);
    EXPECT_EQ(p.get_member_uint32("a"), 5u);

    Tm_struct moved = std::move(s);
    EXPECT_EQ(moved.get_member_uint32("b"), 1u);
    EXPECT_FALSE(s.has_member("a"));
    moved.clear();
    moved.add_member("b", std::uint16_t{4});
    EXPECT_EQ(moved.get_member_uint16("b"), 4u);
    EXPECT_THROW(moved.get_member("a"), Tm_out_of_range_exception);
    moved = copy;
    EXPECT_EQ(moved.get_member_uint32("a"), 2u);
    EXPECT_EQ(moved.get_member_uint32("b"), 1u);
}

// Prenamed slots that were never filled are missing members, and adding by
// index past the names is refused rather than growing the struct.
TEST(PrenamedStructTest, SlotsByIndexAndName)
{
    Tm_prenamed_struct s;
    s.clear(std::vector<std::string>{"a", "b", "c"});
    s.add_member(2, std::uint32_t{3});
    s.add_member("a", std::uint8_t{1});
    EXPECT_EQ(s.to_string(), "{a:u8=1,b:none,c:u32=3}");
    EXPECT_THROW(s.get_member_uint32("b"), Tm_out_of_range_exception);
    EXPECT_THROW(s.add_member(3, std::uint32_t{4}), Tm_out_of_range_exception);
    s.clear(std::vector<std::string>{"z"});
    EXPECT_EQ(s.to_string(), "{z:none}");
}

// Catches a copy that turns a prenamed struct member into a plain struct: a
// message copied on its way (a log, a resend) must still carry the kind of
// struct it was built with, and a dump must tell the two kinds apart.
TEST(PrenamedStructTest, CopiesAndDumpsKeepTheKind)
{
    auto prenamed = std::make_unique<Tm_prenamed_struct>();
    prenamed->clear(std::vector<std::string>{"a"});
    prenamed->add_member(0, std::uint8_t{1});
    const Tm_prenamed_struct standalone = *prenamed;
    Message msg;
    msg.add_member_and_own(1, "p", std::move(prenamed));
    msg.add_member(1, "copied", standalone);
    auto plain = std::make_unique<Tm_struct>();
    plain->add_member("a", std::uint8_t{1});
    msg.add_member_and_own(1, "s", std::move(plain));
    const Message copy = msg;
    for (const Message* m : {const_cast<const Message*>(&msg), &copy}) {
        EXPECT_NE(dynamic_cast<const Tm_prenamed_struct*>(&m->get_member_struct(1, "p")), nullptr);
        EXPECT_NE(dynamic_cast<const Tm_prenamed_struct*>(&m->get_member_struct(1, "copied")), nullptr);
        EXPECT_EQ(dynamic_cast<const Tm_prenamed_struct*>(&m->get_member_struct(1, "s")), nullptr);
        EXPECT_EQ(m->to_string(), "/0 1{p:prenamed_struct{a:u8=1},copied:prenamed_struct{a:u8=1},s:struct{a:u8=1}}");
    }
}
enum class Color { RED, GREEN, Max };
constexpr tm_enum_map s_colorMap[] = {{0, "RED"}, {1, "GREEN"}, {2, nullptr}};

// An unknown text must decode to a value outside the named ones (never to the
// first member), and an unnamed value must not be sent as some text.
TEST(EnumMapTest, BothDirectionsAndUnknowns)
{
    EXPECT_STREQ(tms_enum_to_string(1, s_colorMap), "GREEN");
    EXPECT_EQ(tms_string_to_enum("RED", s_colorMap), 0);
    for (const char* unknown : {"", "red", "BLUE", "GREEN ", "GREE"})
        EXPECT_EQ(tms_string_to_enum(unknown, s_colorMap), static_cast<int>(Color::Max)) << unknown;
    EXPECT_THROW(tms_enum_to_string(5, s_colorMap), Tm_out_of_range_exception);
}

} // namespace
