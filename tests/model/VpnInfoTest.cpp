/*
 * Checks the four VPN info kinds and their abstract base. A kind created under a VPN id group is
 * held by the group both as a child and under the VPN routing detail relation. Under any other
 * parent, or with no parent, it gets no detail relation. A failed attempt to add that relation is
 * logged as a warning and does not stop creation. The tests also cover per-kind defaults, the
 * route distinguisher and route target validators, and the base's two relations from the group.
 */
#include "model/VpnInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "RowName.h"
#include "core/VpnIdGroup.h"
#include "frame/ResourceIds.h"
#include "framework/Logger.h"
#include "framework/LoggerForTest.h"
#include "model/VpnInfo6Pe.h"
#include "model/VpnInfoPwe3.h"
#include "model/VpnInfoRfc2547.h"
#include "model/VpnInfoVpls.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using common::CIpAddress;

namespace {

constexpr ClassId RFC2547 = 0x0603B000;
constexpr ClassId SIX_PE = 0x0603C000;
constexpr ClassId VPLS = 0x0603D000;
constexpr ClassId PWE3 = 0x0603E000;
// The relation under which the group holds VPN info objects in addition to parent-child.
const RelationType VPN_DETAIL(REL_VPN_ROUTING_DETAIL);

const char* const RD_MESSAGE = "Route Distinguisher must be in the format of AS:Value or IPv4:Value";
const char* const RT_MESSAGE = "Route Target must be in the format of AS:Value or IPv4:Value";

class VpnInfoTest : public ModelTest {
protected:
    // Collects the VPN info objects the group holds under the given relation type.
    static ScriptableVec Held(const CScriptable& group, RelationType type)
    {
        ScriptableVec held;
        group.GetObjects(held, CVpnInfo::CLASS_ID, type);
        return held;
    }
};

struct KindRow {
    const char* name;
    ClassId cls;
};

// Lets gtest print a parameter row by its name rather than its bytes.
void PrintTo(const KindRow& row, std::ostream* out)
{
    *out << row.name;
}

class VpnInfoKindTest : public VpnInfoTest, public ::testing::WithParamInterface<KindRow> {};

// Catches a kind's OnCreateDefaultChild that leaves out its call to the base,
// through the creation under a VPN id group and called directly: the second
// relation missing, or added for a parent of another class.
TEST_P(VpnInfoKindTest, ChildOfAGroupIsAlsoHeldUnderTheDetailRelation)
{
    const ClassId kind = GetParam().cls;
    CScriptable* group = Make(core::CVpnIdGroup::CLASS_ID);
    // Creating the info with the group as parent runs its default-child creation, which should add
    // the detail relation.
    auto* info = static_cast<CVpnInfo*>(Make(kind, group));
    EXPECT_EQ(Held(*group, RelationType::ParentChild()), ScriptableVec{info});
    EXPECT_EQ(Held(*group, VPN_DETAIL), ScriptableVec{info});

    // Removing the detail relation first lets the direct call below show that OnCreateDefaultChild
    // itself adds it back.
    ASSERT_TRUE(group->RemoveObject(*info, VPN_DETAIL));
    EXPECT_TRUE(info->OnCreateDefaultChild());
    EXPECT_EQ(Held(*group, VPN_DETAIL), ScriptableVec{info}) << "called directly, it adds the relation again";

    // Under a parent of another class, and with no parent at all, the info has no object on the
    // reverse side of the detail relation.
    CScriptable* otherParent = Make(0x06006000); // TE parameters: not a VPN id group
    for (CScriptable* object : {Make(kind, otherParent), Make(kind)})
        EXPECT_EQ(object->GetObject(CScriptable::CLASS_ID, VPN_DETAIL.ReverseDir()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VpnInfoKindTest,
                         ::testing::Values(KindRow{"Rfc2547", RFC2547}, KindRow{"SixPe", SIX_PE},
                                           KindRow{"Vpls", VPLS}, KindRow{"Pwe3", PWE3}),
                         zel::test::RowName);

// Catches a failed attach that goes unreported or stops the creation.
TEST_F(VpnInfoTest, FailedAttachIsLoggedAndCreationGoesOn)
{
    CScriptable* group = Make(core::CVpnIdGroup::CLASS_ID);
    auto* info = static_cast<CVpnInfo*>(Make(PWE3, group));
    LogCaptureForTest capture;
    // The call still returns true. The failure shows only as one warning in the capture, and the
    // group still holds the info exactly once.
    EXPECT_TRUE(info->OnCreateDefaultChild()); // the relation is there already: AddObject fails
    EXPECT_EQ(capture.Texts("vorsand.kelvane", LOG_WARN).size(), 1u);
    EXPECT_EQ(Held(*group, VPN_DETAIL), ScriptableVec{info});
}

// Catches a default missing from an archetype or a validator on the wrong kind.
TEST_F(VpnInfoTest, DefaultsAndValidators)
{
    for (ClassId id : {RFC2547, SIX_PE, VPLS, PWE3}) {
        CScriptable* info = Make(id);
        // Each kind's property at class id + 1 defaults to the same address.
        EXPECT_EQ(info->GetIp(id + 1), CIpAddress(0xC0550101)) << std::hex << id;
    }
    auto* vpls = static_cast<CVpnInfoVpls*>(Make(VPLS));
    EXPECT_EQ(vpls->GetRouteDistinguisher(), "100:1");
    EXPECT_EQ(vpls->GetRouteTarget(), "100:1");
    auto* pwe3 = static_cast<CVpnInfoPwe3*>(Make(PWE3));
    EXPECT_EQ(pwe3->GetVcId(), 1u);
    // Zero and the 32-bit maximum are both stored unchanged, so the VC id admits its full range.
    for (uint32_t vc : {0u, 4294967295u}) {
        pwe3->SetVcId(vc);
        EXPECT_EQ(pwe3->GetVcId(), vc);
    }

    // Rows of kind, property, text and expected error, where a null message means the value must
    // be accepted. The empty string is refused as a route distinguisher for RFC 2547 and VPLS but
    // accepted for 6PE.
    const struct {
        ClassId cls;
        PropId prop;
        const char* value;
        const char* message;
    } rows[] = {
        {RFC2547, 0x0603B002, "", RD_MESSAGE},       {VPLS, 0x0603D002, "", RD_MESSAGE},
        {SIX_PE, 0x0603C002, "", nullptr},           {RFC2547, 0x0603B002, "10.1.1.1:7", nullptr},
        {SIX_PE, 0x0603C002, "100:1", nullptr},      {VPLS, 0x0603D002, "10.1.1.1:7", nullptr},
        {VPLS, 0x0603D003, "100", RT_MESSAGE},       {VPLS, 0x0603D003, "10.1.1.1:7", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.prop << " '" << r.value << "'");
        CScriptable* info = Make(r.cls);
        // Wrapping the set in a lambda lets ThrowsMessage match both the exception type and its
        // exact text.
        const auto set = [&] { info->Set(r.prop, std::string(r.value)); };
        if (r.message)
            EXPECT_THAT(set, testing::ThrowsMessage<CZelInvalidArgument>(testing::StrEq(r.message)));
        else
            EXPECT_NO_THROW(set());
    }
}

// Catches the relations declared in the wrong order, between wrong classes,
// or with the wrong type.
TEST(VpnInfo, DeclaresBothGroupRelationsAndIsAbstract)
{
    std::vector<std::pair<uint32_t, uint32_t>> declared;
    // Only relations whose destination is the VPN info class are kept, and each must start at the
    // VPN id group.
    for (const MetaRelationInfo& r : CRelationManager::Instance().GetRelations()) {
        if (r.dstClassId != CVpnInfo::CLASS_ID)
            continue;
        EXPECT_EQ(r.srcClassId, core::CVpnIdGroup::CLASS_ID);
        declared.emplace_back(r.id, r.typeId);
    }
    // The pairs are relation id and type id, compared in the order the relation manager lists
    // them, so a swapped declaration order also fails.
    EXPECT_EQ(declared, (std::vector<std::pair<uint32_t, uint32_t>>{{0x0603A001, 0x06000003}, {0x0603A002, 1}}));
    EXPECT_EQ(CreateErrorText(0x0603A000), "Trying to create an abstract class : CVpnInfo");
}

} // namespace
} // namespace zel::kelvane::test
