#include "frame/MetaClassBuilder.h"

#include <gtest/gtest.h>

#include "framework/Command.h"
#include "framework/Validators.h"

namespace zel::kelvane::test {

using namespace zel::framework;

// A tiny abstract base and a concrete class two levels below the framework
// root, built through the same tables and builder as the plug-in's classes.
class CBuilderBase : public CScriptable {
    KELVANE_DECLARE_META_CLASS(CBuilderBase)
protected:
    CBuilderBase() = default;
};

class CBuilderLeaf : public CBuilderBase {
    KELVANE_DECLARE_META_CLASS(CBuilderLeaf)
    uint8_t GetMode() const { return GetU8(CLASS_ID + 2); }
    void SetMode(uint8_t v) { Set(CLASS_ID + 2, v); }
    CollectionProperty<uint32_t>& GetIds() { return GetCollection<uint32_t>(CLASS_ID + 5); }

protected:
    CBuilderLeaf() = default;
};

constexpr ClassId BASE_ID = 0x06FFE000;
constexpr ClassId LEAF_ID = 0x06FFF000;

constexpr PropRow s_baseProps[] = {
    {.index = 1, .name = "Weight", .type = PT::U32, .def = "7", .validator = Range(1, 100)},
};
constexpr ClassDef s_baseDef{
    .cls = {.id = BASE_ID, .name = "BuilderBase", .baseClass = "framework.Scriptable", .canCreate = false},
    .props = s_baseProps,
};

constexpr EnumNameValuePair s_modes[] = {{"OFF", 0, nullptr}, {"ON", 1, nullptr}, {"AUTO", 2, nullptr}};
constexpr EnumNameValuePair s_flags[] = {{"A", 1, nullptr}, {"B", 2, nullptr}, {"C", 4, nullptr}};
constexpr EnumRow s_enums[] = {{.name = "EnumMode", .members = s_modes}, {.name = "EnumFlags", .members = s_flags, .bitFlag = true}};
constexpr RelationRow s_relations[] = {
    {.index = 1, .typeId = 1, .typeName = "ParentChild", .srcClass = 0x00003000, .srcClassRef = "framework.Project",
     .dstClass = LEAF_ID, .dstClassRef = "BuilderLeaf", .name = "ProjectLeaf"},
};
constexpr PropRow s_leafProps[] = {
    {.index = 2, .name = "Mode", .type = PT::U8, .def = "AUTO", .enumName = "EnumMode"},
    {.index = 3, .name = "Label", .type = PT::String, .def = "abc", .validator = Pattern("[a-z]+", "Label must be lower case")},
    {.index = 4, .name = "Address", .type = PT::Ip, .def = "192.0.2.1", .format = "number"},
    {.index = 5, .name = "Ids", .type = PT::U32, .def = "0", .minOccurs = 0, .maxOccurs = UNBOUNDED, .format = "hex"},
    {.index = 6, .name = "Flags", .type = PT::U16, .def = "A", .enumName = "EnumFlags", .description = "Which flags"},
};
constexpr ClassDef s_leafDef{
    .cls = {.id = LEAF_ID, .name = "BuilderLeaf", .baseClass = "BuilderBase", .commandCategory = "Routing"},
    .enums = s_enums,
    .props = s_leafProps,
    .relations = s_relations,
};

KELVANE_DEFINE_ABSTRACT_META_CLASS(CBuilderBase, CScriptable, s_baseDef)
KELVANE_DEFINE_META_CLASS(CBuilderLeaf, CBuilderBase, s_leafDef)

TEST(MetaClassBuilder, RegistersOnceAndReturnsTheSameMetaClass)
{
    const CMetaClass& a = CBuilderLeaf::GetMetaClassStatic();
    EXPECT_EQ(&a, &CBuilderLeaf::GetMetaClassStatic());
    EXPECT_EQ(CMetaClassManager::Instance().RegistrationCountForTest(LEAF_ID), 1u);
    EXPECT_EQ(CMetaClassManager::Instance().GetClass(LEAF_ID), &a);
    EXPECT_EQ(a.GetParent(), &CBuilderBase::GetMetaClassStatic());
    EXPECT_EQ(CBuilderLeaf::CLASS_ID, LEAF_ID);
}

TEST(MetaClassBuilder, ClassTagsInOrder)
{
    const TagList expected = {{"profile", "kelvane"}, {"name", "BuilderLeaf"}, {"isReadOnly", "false"},
                              {"isInternal", "false"}, {"noSave", "false"}, {"isSingleton", "false"},
                              {"idlMapped", "kelvane"}, {"canCreate", "true"}, {"baseClass", "BuilderBase"},
                              {"id", "0x06FFF000"}, {"ilMapped", "root"}};
    EXPECT_EQ(CBuilderLeaf::GetMetaClassStatic().GetMetaInfo().tagInfo.GetTags(), expected);
}

TEST(MetaClassBuilder, PropertyTagsAndInfoFollowTheRow)
{
    const CMetaProperty* ids = CBuilderLeaf::GetMetaClassStatic().FindProperty(LEAF_ID + 5);
    ASSERT_NE(ids, nullptr);
    const MetaPropertyInfo& info = ids->GetMetaInfo();
    EXPECT_EQ(info.minOccurs, 0);
    EXPECT_EQ(info.maxOccurs, -1);
    EXPECT_EQ(info.typeCode, TYPE_U32);
    EXPECT_EQ(info.tagInfo.GetTag("maxOccurs"), "unbounded");
    EXPECT_EQ(info.tagInfo.GetTag("format"), "hex");
    EXPECT_EQ(info.tagInfo.GetTag("id"), "0x06FFF005");
    ASSERT_EQ(info.tagInfo.GetTags().size(), 19u);
    EXPECT_EQ(info.tagInfo.GetTags().front().first, "category");
    EXPECT_EQ(info.tagInfo.GetTags().back().first, "ilMapped");
    const CMetaProperty* flags = CBuilderLeaf::GetMetaClassStatic().FindProperty(LEAF_ID + 6);
    ASSERT_NE(flags->FindAttribute(AttributePropertyDescription::TYPE_ID), nullptr);
    EXPECT_EQ(flags->FindAttribute(AttributePropertyDescription::TYPE_ID)->GetValueAsString(), "Which flags");
}

TEST(MetaClassBuilder, InheritedPropertyIsTheSameMetaProperty)
{
    EXPECT_EQ(CBuilderLeaf::GetMetaClassStatic().FindProperty(BASE_ID + 1),
              CBuilderBase::GetMetaClassStatic().FindProperty(BASE_ID + 1));
}

// The archetype merges every ancestor once: the root's Name, the base's
// Weight, the leaf's own five; no id twice.
TEST(MetaClassBuilder, ArchetypeHoldsOwnAndAncestorDefaultsOnce)
{
    const std::vector<PropId> ids = CBuilderLeaf::GetMetaClassStatic().GetArchetypeDataStore()->GetPropertyIds();
    const std::vector<PropId> expected = {CScriptable::PROP_NAME, LEAF_ID + 2, LEAF_ID + 3, LEAF_ID + 4, LEAF_ID + 5,
                                          LEAF_ID + 6, BASE_ID + 1};
    std::vector<PropId> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ids, sorted);
}

TEST(MetaClassBuilder, NewObjectHasTableDefaultsAndValidatorsApply)
{
    CScriptable* o = CScriptableCreator().Create(LEAF_ID);
    auto* leaf = dynamic_cast<CBuilderLeaf*>(o);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetMode(), 2);
    EXPECT_EQ(leaf->GetU32(BASE_ID + 1), 7u);
    EXPECT_EQ(leaf->GetString(LEAF_ID + 3), "abc");
    EXPECT_EQ(leaf->GetIp(LEAF_ID + 4).ToString(), "192.0.2.1");
    EXPECT_EQ(leaf->GetU16(LEAF_ID + 6), 1);

    std::string text;
    leaf->Get(LEAF_ID + 2, text);
    EXPECT_EQ(text, "AUTO");
    leaf->Set(LEAF_ID + 6, "A|C");
    EXPECT_EQ(leaf->GetU16(LEAF_ID + 6), 5);

    EXPECT_THROW(leaf->Set(BASE_ID + 1, uint32_t{101}), CZelInvalidArgument);
    EXPECT_EQ(leaf->GetU32(BASE_ID + 1), 7u);
    try {
        leaf->Set(LEAF_ID + 3, "ABC");
        FAIL() << "pattern not applied";
    } catch (const CZelInvalidArgument& e) {
        EXPECT_STREQ(e.what(), "Label must be lower case");
    }
    EXPECT_EQ(leaf->GetString(LEAF_ID + 3), "abc");
    o->MarkDelete();
    CScriptable::PurgeDeleted();
}

TEST(MetaClassBuilder, ListAccessorReturnsTheOwnedCollection)
{
    auto* leaf = dynamic_cast<CBuilderLeaf*>(CScriptableCreator().Create(LEAF_ID));
    CollectionProperty<uint32_t>& ids = leaf->GetIds();
    EXPECT_EQ(&ids, &leaf->GetIds());
    EXPECT_EQ(ids.GetOwner(), leaf);
    ids.Add(10);
    ids.Add(255);
    std::string text;
    leaf->Get(LEAF_ID + 5, text);
    EXPECT_EQ(text, "0xA 0xFF");
    EXPECT_TRUE(leaf->IsDirty());
    leaf->MarkDelete();
    CScriptable::PurgeDeleted();
}

TEST(MetaClassBuilder, AbstractCreateThrowsWithTheClassName)
{
    try {
        CScriptableCreator().Create(BASE_ID);
        FAIL() << "abstract class created";
    } catch (const CZelLogicError& e) {
        EXPECT_STREQ(e.what(), "Trying to create an abstract class : CBuilderBase");
    }
    // The destroy functions accept a null pointer.
    CBuilderBase::GetMetaClassStatic().Destroy(nullptr);
    CBuilderLeaf::GetMetaClassStatic().Destroy(nullptr);
}

TEST(MetaClassBuilder, RelationsAndAttributesRegistered)
{
    bool found = false;
    for (const MetaRelationInfo& r : CRelationManager::Instance().GetRelations()) {
        if (r.id != LEAF_ID + 1)
            continue;
        found = true;
        EXPECT_EQ(r.tagInfo.GetTag("type"), "framework.ParentChild");
        EXPECT_EQ(r.tagInfo.GetTags().size(), 14u);
    }
    EXPECT_TRUE(found);
    EXPECT_NE(CBuilderLeaf::GetMetaClassStatic().FindAttribute(AttributeCommandCategory::TYPE_ID), nullptr);
}

} // namespace zel::kelvane::test
