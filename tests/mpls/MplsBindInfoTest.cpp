// The bind-info model classes: defaults, validators and the IPv6 step.
#include <gtest/gtest.h>

#include <string>

#include "ThrowTexts.h"
#include "framework/Scriptable.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsIpv6PrefixBindInfo.h"
#include "mpls/MplsIpv6VpnBindInfo.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"
#include "mpls/MplsVcBindInfo.h"
#include "mpls/MplsVplsBindInfo.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

/// Creates an object of class T and deletes it at the end of the scope.
template <class T>
class Made {
public:
    // Creates the object through the scriptable creator by T's class, so it starts with its
    // class's defaults, as any created object would.
    Made() : m_object(CScriptableCreator().CreateT<T>()) {}
    ~Made()
    {
        // Marks the object and then purges marked objects, so it is gone when the scope ends
        // rather than left for a later purge.
        m_object->MarkDelete();
        CScriptable::PurgeDeleted();
    }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

private:
    T* m_object;
};

/// Sets a property from text; true when the validator accepted it.
bool Accepts(CScriptable& object, PropId id, const std::string& text)
{
    // Only CZelInvalidArgument counts as a refusal; any other exception leaves this function and
    // fails the test instead of reading as false.
    try {
        object.Set(id, text);
        return true;
    } catch (const CZelInvalidArgument&) {
        return false;
    }
}

} // namespace

TEST(MplsBindInfo, ClassTreeAndIds)
{
    // Pins the class tree: the VPN and prefix classes derive from the IPv4 or IPv6 base, VC
    // derives directly from the core bind info, and IsTypeOf must see the core class through that
    // chain.
    EXPECT_EQ(CMplsIpv4VpnBindInfo::GetMetaClassStatic().GetParent(), &CMplsIpv4BindInfo::GetMetaClassStatic());
    EXPECT_EQ(CMplsIpv6PrefixBindInfo::GetMetaClassStatic().GetParent(), &CMplsIpv6BindInfo::GetMetaClassStatic());
    EXPECT_EQ(CMplsVcBindInfo::GetMetaClassStatic().GetParent(), &core::CMplsBindInfo::GetMetaClassStatic());
    EXPECT_TRUE(CMplsIpv4PrefixBindInfo::GetMetaClassStatic().IsTypeOf(core::CORE_MplsBindInfo));
    // Class ids are fixed numbers, so renumbering any class fails here.
    const std::pair<ClassId, ClassId> ids[] = {
        {CMplsIpv4BindInfo::CLASS_ID, 0x06008000},       {CMplsIpv6BindInfo::CLASS_ID, 0x06009000},
        {CMplsIpv4PrefixBindInfo::CLASS_ID, 0x0600A000}, {CMplsIpv6PrefixBindInfo::CLASS_ID, 0x0600B000},
        {CMplsVcBindInfo::CLASS_ID, 0x0600C000},         {CMplsRsvpTunnelBindInfo::CLASS_ID, 0x0600D000},
        {CMplsVplsBindInfo::CLASS_ID, 0x0600E000},       {CMplsIpv4VpnBindInfo::CLASS_ID, 0x0600F000},
        {CMplsIpv6VpnBindInfo::CLASS_ID, 0x06010000},
    };
    for (const auto& [actual, expected] : ids)
        EXPECT_EQ(actual, expected);
}

// A VPN bind info must hold its base's defaults as well as its own (the
// archetypes merge along the class tree).
TEST(MplsBindInfo, NewObjectsHoldTheirDefaults)
{
    // One VPN object is checked for the base's address, length, count and increment defaults as
    // well as its own distinguisher.
    Made<CMplsIpv4VpnBindInfo> v4;
    EXPECT_EQ(v4->GetStartIpAddr().ToString(), "192.0.1.0");
    EXPECT_EQ(v4->GetPrefixLength(), 24);
    EXPECT_EQ(v4->GetNetworkCount(), 1u);
    EXPECT_EQ(v4->GetAddrIncrement(), 1u);
    EXPECT_EQ(v4->GetRouteDistinguisher(), "100:1");

    Made<CMplsIpv6PrefixBindInfo> v6;
    EXPECT_EQ(v6->GetStartIpv6Addr().ToString(), "2000::1");
    EXPECT_EQ(v6->GetPrefixLength(), 64);
    EXPECT_EQ(v6->GetNetworkCount(), 1u);
    EXPECT_EQ(v6->GetAddrIncrement(), 1u);

    Made<CMplsVplsBindInfo> vpls;
    EXPECT_EQ(vpls->GetRouteTarget(), "100:1");
    EXPECT_EQ(vpls->GetFarEndVeId(), 0);
}

TEST(MplsBindInfo, AbstractBasesCannotBeCreated)
{
    // The expected message is built from the metaclass name with a leading C, so the text follows
    // the class name rather than being spelled out.
    for (const CMetaClass* meta : {&CMplsIpv4BindInfo::GetMetaClassStatic(), &CMplsIpv6BindInfo::GetMetaClassStatic()})
        EXPECT_EQ(CreateErrorText(meta->GetClassId()), "Trying to create an abstract class : C" + meta->GetName());
}

// Each range is inclusive and typed like its property; the unchecked numbers
// take 0.
TEST(MplsBindInfo, NumericRanges)
{
    Made<CMplsIpv4PrefixBindInfo> v4;
    Made<CMplsIpv6VpnBindInfo> v6;
    Made<CMplsVcBindInfo> vc;
    Made<CMplsRsvpTunnelBindInfo> tunnel;
    struct Row {
        CScriptable* object;
        PropId id;
        const char* value;
        bool accepted;
    };
    // Each row is object, property id, text and expected answer; a bound is tried on both sides,
    // e.g. "33" refused and "32" accepted on the first id, so an off-by-one in either direction
    // fails.
    const Row rows[] = {
        {&*v4, 0x06008002, "0", false},     {&*v4, 0x06008002, "33", false},   {&*v4, 0x06008002, "32", true},
        {&*v4, 0x06008002, "1", true},      {&*v6, 0x06009002, "0", false},    {&*v6, 0x06009002, "129", false},
        {&*v6, 0x06009002, "128", true},    {&*vc, 0x0600C002, "0", false},    {&*vc, 0x0600C002, "65536", false},
        {&*vc, 0x0600C002, "1", true},      {&*vc, 0x0600C002, "65535", true}, {&*vc, 0x0600C001, "0", true},
        {&*tunnel, 0x0600D001, "0", true},  {&*v4, 0x06008003, "0", true},     {&*v4, 0x06008004, "0", true},
    };
    // The id is streamed in hex so a failing row can be found in the table.
    for (const Row& r : rows)
        EXPECT_EQ(Accepts(*r.object, r.id, r.value), r.accepted) << std::hex << r.id << " = " << r.value;
}

TEST(MplsBindInfo, RouteDistinguisherAndTargetTexts)
{
    Made<CMplsIpv4VpnBindInfo> v4;
    Made<CMplsIpv6VpnBindInfo> v6;
    Made<CMplsVplsBindInfo> vpls;
    struct Row {
        const char* text;
        bool accepted;
    };
    const Row distinguishers[] = {{"100:1", true}, {"10.1.1.1:7", true}, {"999.999.999.999:1", true}, {"", false},
                                  {"100", false},  {"100:", false},      {"a:1", false},             {"1.2.3:4", false}};
    for (const Row& r : distinguishers) {
        for (auto [object, id] : {std::pair<CScriptable*, PropId>{&*v4, 0x0600F001}, {&*v6, 0x06010001}, {&*vpls, 0x0600E003}})
            EXPECT_EQ(Accepts(*object, id, r.text), r.accepted) << r.text << " on " << object->GetMetaClass().GetName();
    }
    // Route targets are comma-separated lists with spaces allowed around the commas; an empty item
    // at the start, at the end or between commas, or a different separator, is refused.
    const Row targets[] = {{"100:1", true},         {"10.1.1.1:7,  200:3", true}, {"100:1 , 10.1.1.1:7", true},
                           {",100:1", false},       {"100:1,", false},           {"100:1;200:3", false},
                           {"100:1,,200:3", false}};
    for (const Row& r : targets)
        EXPECT_EQ(Accepts(*vpls, 0x0600E004, r.text), r.accepted) << r.text;

    // Sets a known value first, so the check after the throw shows that a refused set leaves the
    // previous target in place.
    vpls->SetRouteTarget("100:1");
    try {
        vpls->SetRouteTarget("100");
        FAIL() << "route target accepted";
    } catch (const CZelInvalidArgument& e) {
        // The message text is matched exactly.
        EXPECT_STREQ(e.what(), "Route Target must be in the format of AS:Value or IPv4:Value");
    }
    EXPECT_EQ(vpls->GetRouteTarget(), "100:1");
}

// The step must put the increment's lowest bit at bit (128 - PrefixLength)
// and drop what passes the top.
TEST(MplsBindInfo, Ipv6NativeIncrementValue)
{
    Made<CMplsIpv6PrefixBindInfo> info;
    struct Row {
        uint32_t increment;
        uint8_t prefixLength;
        const char* expected;
    };
    const Row rows[] = {{1, 64, "0:0:0:1::"}, {1, 128, "::1"}, {5, 96, "::5:0:0"}, {3, 1, "8000::"},
                        {0x01020304, 128, "::102:304"}, {0xFFFFFFFF, 32, "ffff:ffff::"}};
    // Rows reuse one object, setting the increment and then the prefix length each time; e.g. 5
    // with prefix 96 lands at bit 32, giving ::5:0:0, and 3 with prefix 1 lands at bit 127, so its
    // upper bit drops and 8000:: is left.
    for (const Row& r : rows) {
        info->SetAddrIncrement(r.increment);
        info->SetPrefixLength(r.prefixLength);
        common::CIpv6Address expected;
        // The expected text must parse, so a mistyped row fails here instead of comparing against
        // a default address.
        ASSERT_TRUE(expected.CopyFromString(r.expected));
        EXPECT_EQ(info->GetNativeIncrementValue(), expected) << r.increment << "/" << int(r.prefixLength);
    }
}

} // namespace zel::kelvane::test
