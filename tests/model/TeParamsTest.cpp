#include "model/TeParams.h"

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "frame/MetaClassBuilder.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using common::CIpAddress;

namespace {

class TeParamsTest : public ModelTest {};

// Catches a wrong default, a validator bound off by one (the bandwidths stop
// at 2^31 - 1, the group admits the full range without 0) and a bit set that
// does not hold a combination.
TEST_F(TeParamsTest, DefaultsAndValidatorBounds)
{
    CTeParams* te = Make<CTeParams>();
    EXPECT_EQ(te->GetSubTlv(), 0);
    EXPECT_EQ(te->GetBandwidthUnit(), 1);
    EXPECT_EQ(te->GetTeLocalIpv4Addr(), CIpAddress());
    EXPECT_EQ(te->GetTeRemoteIpv4Addr(), CIpAddress());
    EXPECT_EQ(te->GetTeGroup(), 1u);
    for (PropId id = 0x06006006; id <= 0x0600600F; ++id)
        EXPECT_EQ(te->GetU32(id), 100000u) << std::hex << id;

    const struct {
        PropId id;
        uint32_t value;
        bool accepted;
    } rows[] = {
        {0x06006005, 4294967295u, true}, {0x06006005, 0, false},          {0x06006005, 1, true},
        {0x06006006, 2147483647u, true}, {0x06006006, 2147483648u, false}, {0x06006006, 0, false},
        {0x06006007, 1, true},           {0x06006008, 2147483648u, false}, {0x0600600F, 0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.id << " " << std::dec << r.value);
        const uint32_t before = te->GetU32(r.id);
        if (r.accepted) {
            te->Set(r.id, r.value);
            EXPECT_EQ(te->GetU32(r.id), r.value);
        } else {
            EXPECT_THROW(te->Set(r.id, r.value), CZelInvalidArgument);
            EXPECT_EQ(te->GetU32(r.id), before);
        }
    }
    te->Set(0x06006001, "GROUP|MAX_BW");
    EXPECT_EQ(te->GetSubTlv(), 3);
    te->SetSubTlv(63);
    EXPECT_EQ(te->GetSubTlv(), 63);
    EXPECT_TRUE(CTeParams::GetMetaClassStatic().FindEnumeration("EnumTeSubTlv")->isBitFlag);
    EXPECT_FALSE(CTeParams::GetMetaClassStatic().FindEnumeration("EnumTeBwUnit")->isBitFlag);
}

// Catches a copy that misses a property or copies the value through a
// lossy text form (hex group, enumeration names, addresses).
TEST_F(TeParamsTest, CopyPropertiesCopiesEveryConfigurationValue)
{
    CTeParams* source = Make<CTeParams>();
    CTeParams* target = Make<CTeParams>();
    source->SetName("link-a");
    source->SetSubTlv(0x3F);
    source->SetBandwidthUnit(0);
    source->SetTeLocalIpv4Addr(CIpAddress(0x0A000001));
    source->SetTeRemoteIpv4Addr(CIpAddress(0x0A000002));
    source->SetTeGroup(0xDEADBEEF);
    for (PropId id = 0x06006006; id <= 0x0600600F; ++id)
        source->Set(id, uint32_t{id - 0x06006000});
    target->CopyProperties(*source);
    for (const CMetaProperty* p : CTeParams::GetMetaClassStatic().GetAllProperties()) {
        std::string want, got;
        source->Get(p->GetPropertyId(), want);
        target->Get(p->GetPropertyId(), got);
        EXPECT_EQ(got, want) << p->GetName();
    }
    EXPECT_EQ(target->GetTeGroup(), 0xDEADBEEFu);
}

/// A protocol's TE class with one more property and one read-only property.
class CExtendedTe : public CTeParams {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x06FFD000, ExtendedTe)
protected:
    CExtendedTe() = default;
};

constexpr PropRow s_extendedProps[] = {
    {.id = CExtendedTe::CLASS_ID + 1, .name = "Colour", .type = PT::U32, .def = "5"},
    {.id = CExtendedTe::CLASS_ID + 2, .name = "Measured", .type = PT::U32, .def = "0", .category = "result",
     .isReadOnly = true},
};
constexpr ClassDef s_extendedDef{
    .cls = {.baseClass = "TeParams"},
    .props = s_extendedProps,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CExtendedTe, CTeParams, s_extendedDef)

namespace {

// Catches a copy from a derived source dereferencing a property the
// destination does not hold, and a read-only value copied.
TEST_F(TeParamsTest, CopyFromDerivedSourceSkipsWhatTheTargetLacks)
{
    auto* source = Make<CExtendedTe>();
    auto* sameClass = Make<CExtendedTe>();
    CTeParams* plain = Make<CTeParams>();
    source->Set(0x06FFD001, uint32_t{9});
    source->Set(0x06FFD002, uint32_t{77});
    source->SetTeMaxBandwidth(1234);
    plain->CopyProperties(*source);
    EXPECT_EQ(plain->GetTeMaxBandwidth(), 1234u);
    EXPECT_FALSE(plain->HasProperty(0x06FFD001));
    sameClass->CopyProperties(*source);
    EXPECT_EQ(sameClass->GetU32(0x06FFD001), 9u);
    EXPECT_EQ(sameClass->GetU32(0x06FFD002), 0u);
}

} // namespace
} // namespace zel::kelvane::test
