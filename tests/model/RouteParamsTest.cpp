#include "model/RouteParams.h"

#include <gtest/gtest.h>

#include <memory>

#include "ModelTestSupport.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

/// A protocol's route block, as a per-protocol plug-in derives one.
class CTestRouteBlock : public CRouteParams {
public:
    CTestRouteBlock() = default;
};

// Catches a category test that compares against the default instead of the
// block's value, and a category enumeration with wrong members.
TEST(RouteParams, CategoryTestFollowsTheProperty)
{
    CTestRouteBlock block;
    EXPECT_EQ(block.GetRouteCategory(), 0);
    EXPECT_TRUE(block.IsRouteCategory(0));
    block.SetRouteCategory(2);
    for (uint8_t c = 0; c < 4; ++c)
        EXPECT_EQ(block.IsRouteCategory(c), c == 2) << int(c);
    block.UpdateCommandStatus(7);
    EXPECT_EQ(block.GetRouteCategory(), 2);

    block.Set(CRouteParams::CLASS_ID + 1, "UNIQUE");
    EXPECT_EQ(block.GetRouteCategory(), 3);
    std::string text;
    block.Get(CRouteParams::CLASS_ID + 1, text);
    EXPECT_EQ(text, "UNIQUE");
    const MetaEnumerationInfo* e = CRouteParams::GetMetaClassStatic().FindEnumeration("EnumRouteCategory");
    ASSERT_NE(e, nullptr);
    int64_t value = -1;
    EXPECT_TRUE(e->FromText("PRIMARY", value));
    EXPECT_EQ(value, 1);
}

// Catches an abstract base the framework could create.
TEST(RouteParams, IsAbstract)
{
    EXPECT_EQ(CreateErrorText(0x06001000), "Trying to create an abstract class : CRouteParams");
}

} // namespace
} // namespace zel::kelvane::test
