/*
 * Declares an abstract base and a concrete leaf class through constant tables of properties,
 * enumerations and relations, registers them with the same builder macros the plug-in's classes
 * use, and checks what the builder makes of them. The checks cover one registration per class,
 * class and property tags in a fixed order, properties sorted by id whatever the table order,
 * enumerations, command flag attributes and an archetype merging ancestor defaults. They also
 * check that new objects get table defaults and that validators refuse bad values without changing
 * the stored one. Each test that creates an object marks it deleted and purges it before
 * returning.
 */
#include "frame/MetaClassBuilder.h"

#include <gtest/gtest.h>

#include "core/Attributes.h"
#include "framework/Command.h"
#include "framework/MetaClassForTest.h"
#include "framework/Validators.h"

namespace zel::kelvane::test {

using namespace zel::framework;

// Each X entry gives a name and a value; KELVANE_ENUM expands the list into both the C++ constants
// and the meta member names, so AUTO is 2.
#define KELVANE_ENUM_TEST_MODE(X) X(OFF, 0) X(ON, 1) X(AUTO, 2)
// The values are distinct bits so they combine: the text "A|C" stores 1 | 4 = 5.
#define KELVANE_ENUM_TEST_FLAGS(X) X(A, 1) X(B, 2) X(C, 4)

// A tiny abstract base and a concrete class two levels below the framework
// root, built through the same tables and builder as the plug-in's classes.
class CBuilderBase : public CScriptable {
    // Property ids of a class are CLASS_ID + n, so this base's Weight is 0x06FFE001.
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x06FFE000, BuilderBase)
protected:
    // Objects are made only through the creator; for this abstract class the creator throws
    // instead.
    CBuilderBase() = default;
};

class CBuilderLeaf : public CBuilderBase {
    // Index 1 of the leaf goes to the relation row, so its properties start at CLASS_ID + 2.
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x06FFF000, BuilderLeaf)
    KELVANE_ENUM(EnumMode, uint8_t, KELVANE_ENUM_TEST_MODE)
    KELVANE_ENUM(EnumFlags, uint16_t, KELVANE_ENUM_TEST_FLAGS)

    static constexpr PropId PROP_MODE = CLASS_ID + 2;
    static constexpr PropId PROP_LABEL = CLASS_ID + 3;
    static constexpr PropId PROP_ADDRESS = CLASS_ID + 4;
    static constexpr PropId PROP_IDS = CLASS_ID + 5;
    static constexpr PropId PROP_FLAGS = CLASS_ID + 6;

    // The stored value is the enumeration number; with the default text "AUTO" this returns 2.
    uint8_t GetMode() const { return GetU8(PROP_MODE); }
    void SetMode(uint8_t v) { Set(PROP_MODE, v); }
    // Returns the collection owned by the object, the same reference on every call.
    CollectionProperty<uint32_t>& GetIds() { return GetCollection<uint32_t>(PROP_IDS); }

protected:
    CBuilderLeaf() = default;
};

// Plain copies of the ids in the class macros, for the tables below; the test comparing CLASS_ID
// with LEAF_ID keeps the leaf's pair in step.
constexpr ClassId BASE_ID = 0x06FFE000;
constexpr ClassId LEAF_ID = 0x06FFF000;

// Default 7 lies inside the range 1..100; setting 101 throws and leaves 7 stored.
constexpr PropRow s_baseProps[] = {
    {.id = BASE_ID + 1, .name = "Weight", .type = PT::U32, .def = "7", .validator = Range(1, 100)},
};
// A platform base is named with its library prefix, a plug-in base by its bare meta name.
constexpr ClassDef s_baseDef{
    .cls = {.baseClass = "framework.Scriptable"},
    .props = s_baseProps,
};

// Only the second row is marked BIT_FLAG, so only the Flags enumeration reports isBitFlag.
constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CBuilderLeaf, EnumMode), KELVANE_ENUM_ROW(CBuilderLeaf, EnumFlags, BIT_FLAG)};
// The relation takes the leaf's index 1; its source is the platform's project class, given both by
// id and by reference.
constexpr RelationRow s_relations[] = {
    {.id = LEAF_ID + 1, .typeId = 1, .typeName = "ParentChild", .srcClass = 0x00003000, .srcClassRef = "framework.Project",
     .dstClass = LEAF_ID, .dstClassRef = "BuilderLeaf", .name = "ProjectLeaf"},
};
// Rows out of id order on purpose: the builder adds properties in id order.
constexpr PropRow s_leafProps[] = {
    {.id = CBuilderLeaf::PROP_LABEL, .name = "Label", .type = PT::String, .def = "abc",
     .validator = Pattern("[a-z]+", "Label must be lower case")},
    {.id = CBuilderLeaf::PROP_MODE, .name = "Mode", .type = PT::U8, .def = "AUTO", .enumName = CBuilderLeaf::EnumMode_NAME},
    {.id = CBuilderLeaf::PROP_FLAGS, .name = "Flags", .type = PT::U16, .def = "A", .enumName = CBuilderLeaf::EnumFlags_NAME,
     .description = "Which flags"},
    {.id = CBuilderLeaf::PROP_ADDRESS, .name = "Address", .type = PT::Ip, .def = "192.0.2.1", .format = "number"},
    {.id = CBuilderLeaf::PROP_IDS, .name = "Ids", .type = PT::U32, .def = "0", .minOccurs = 0, .maxOccurs = UNBOUNDED,
     .format = "hex"},
};
// sequenceable = false still yields an attribute, holding false, on the leaf.
constexpr ClassDef s_leafDef{
    .cls = {.baseClass = "BuilderBase", .sequenceable = false, .requireApplyToIL = true, .commandCategory = "Routing"},
    .enums = s_enums,
    .props = s_leafProps,
    .relations = s_relations,
};

// The abstract form makes Create throw CZelLogicError with the C++ class name.
KELVANE_DEFINE_ABSTRACT_META_CLASS(CBuilderBase, CScriptable, s_baseDef)
KELVANE_DEFINE_META_CLASS(CBuilderLeaf, CBuilderBase, s_leafDef)

TEST(MetaClassBuilder, RegistersOnceAndReturnsTheSameMetaClass)
{
    // Repeated calls return the same object and must not register the class again.
    const CMetaClass& a = CBuilderLeaf::GetMetaClassStatic();
    EXPECT_EQ(&a, &CBuilderLeaf::GetMetaClassStatic());
    EXPECT_EQ(CMetaClassManagerForTest::RegistrationCount(LEAF_ID), 1u);
    EXPECT_EQ(CMetaClassManager::Instance().GetClass(LEAF_ID), &a);
    EXPECT_EQ(a.GetParent(), &CBuilderBase::GetMetaClassStatic());
    EXPECT_EQ(CBuilderLeaf::CLASS_ID, LEAF_ID);
}

TEST(MetaClassBuilder, ClassTagsInOrder)
{
    // The order is fixed; id is written as 0x and eight upper-case hex digits, and ilMapped is
    // "root" because idlMapped is "kelvane".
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
    // UNBOUNDED is kept as -1 in the info and written as "unbounded" in the tag.
    EXPECT_EQ(info.maxOccurs, -1);
    EXPECT_EQ(info.typeCode, TYPE_U32);
    EXPECT_EQ(info.tagInfo.GetTag("maxOccurs"), "unbounded");
    EXPECT_EQ(info.tagInfo.GetTag("format"), "hex");
    EXPECT_EQ(info.tagInfo.GetTag("id"), "0x06FFF005");
    // A property always gets these 19 tags, running from category to ilMapped.
    ASSERT_EQ(info.tagInfo.GetTags().size(), 19u);
    EXPECT_EQ(info.tagInfo.GetTags().front().first, "category");
    EXPECT_EQ(info.tagInfo.GetTags().back().first, "ilMapped");
    const CMetaProperty* flags = CBuilderLeaf::GetMetaClassStatic().FindProperty(LEAF_ID + 6);
    ASSERT_NE(flags->FindAttribute(AttributePropertyDescription::TYPE_ID), nullptr);
    EXPECT_EQ(flags->FindAttribute(AttributePropertyDescription::TYPE_ID)->GetValueAsString(), "Which flags");
}

// A table written out of id order must not reorder the meta properties.
TEST(MetaClassBuilder, PropertiesInIdOrderWhateverTheTableOrder)
{
    // Keeps only ids in the leaf's own range, dropping the inherited Name and Weight.
    std::vector<PropId> ids;
    for (const CMetaProperty* p : CBuilderLeaf::GetMetaClassStatic().GetProperties())
        if (p->GetPropertyId() > LEAF_ID && p->GetPropertyId() < LEAF_ID + 0x1000)
            ids.push_back(p->GetPropertyId());
    EXPECT_EQ(ids, (std::vector<PropId>{LEAF_ID + 2, LEAF_ID + 3, LEAF_ID + 4, LEAF_ID + 5, LEAF_ID + 6}));
}

// One declaration of an enumeration gives the C++ values and the meta names.
TEST(MetaClassBuilder, EnumerationDeclaredOnceGivesValuesAndNames)
{
    static_assert(CBuilderLeaf::AUTO == 2 && CBuilderLeaf::C == 4);
    const MetaEnumerationInfo* flags = CBuilderLeaf::GetMetaClassStatic().FindProperty(LEAF_ID + 6)->GetEnumeration();
    ASSERT_NE(flags, nullptr);
    EXPECT_TRUE(flags->isBitFlag);
    int64_t value = 0;
    // FromText maps a member name to its number: "C" gives 4.
    EXPECT_TRUE(flags->FromText("C", value));
    EXPECT_EQ(value, CBuilderLeaf::C);
}

// A host tells attributes apart by class: the flags must be the test-object
// model's attribute classes, and a table may give them as false.
TEST(MetaClassBuilder, CommandFlagsAreTheModelsAttributeClassesWithTheirValues)
{
    const CMetaClass& leaf = CBuilderLeaf::GetMetaClassStatic();
    // dynamic_cast checks the attribute's class, not just that something answers to the TYPE_ID.
    const auto* sequenceable =
        dynamic_cast<const core::AttributeSequenceable*>(leaf.FindAttribute(core::AttributeSequenceable::TYPE_ID));
    const auto* apply = dynamic_cast<const core::AttributeRequireApplyToIL*>(
        leaf.FindAttribute(core::AttributeRequireApplyToIL::TYPE_ID));
    ASSERT_NE(sequenceable, nullptr);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(sequenceable->GetValue());
    EXPECT_TRUE(apply->GetValue());
    // The base table sets no flags, so the base has no attribute at all rather than a false one.
    EXPECT_EQ(CBuilderBase::GetMetaClassStatic().FindAttribute(core::AttributeSequenceable::TYPE_ID), nullptr);
}

TEST(MetaClassBuilder, InheritedPropertyIsTheSameMetaProperty)
{
    // The leaf reuses the base's meta property object; pointers compare equal.
    EXPECT_EQ(CBuilderLeaf::GetMetaClassStatic().FindProperty(BASE_ID + 1),
              CBuilderBase::GetMetaClassStatic().FindProperty(BASE_ID + 1));
}

// The archetype merges every ancestor once: the root's Name, the base's
// Weight, the leaf's own five; no id twice.
TEST(MetaClassBuilder, ArchetypeHoldsOwnAndAncestorDefaultsOnce)
{
    // The archetype returns its ids sorted, so the expected list is sorted before comparing.
    const std::vector<PropId> ids = CBuilderLeaf::GetMetaClassStatic().GetArchetypeDataStore()->GetPropertyIds();
    const std::vector<PropId> expected = {CScriptable::PROP_NAME, LEAF_ID + 2, LEAF_ID + 3, LEAF_ID + 4, LEAF_ID + 5,
                                          LEAF_ID + 6, BASE_ID + 1};
    std::vector<PropId> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ids, sorted);
}

TEST(MetaClassBuilder, NewObjectHasTableDefaultsAndValidatorsApply)
{
    // Create goes by class id; the cast checks the factory built the C++ leaf type.
    CScriptable* o = CScriptableCreator().Create(LEAF_ID);
    auto* leaf = dynamic_cast<CBuilderLeaf*>(o);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetMode(), 2);
    EXPECT_EQ(leaf->GetU32(BASE_ID + 1), 7u);
    EXPECT_EQ(leaf->GetString(LEAF_ID + 3), "abc");
    EXPECT_EQ(leaf->GetIp(LEAF_ID + 4).ToString(), "192.0.2.1");
    // The flags default "A" is stored as 1.
    EXPECT_EQ(leaf->GetU16(LEAF_ID + 6), 1);

    std::string text;
    // Reading as text turns the stored number 2 back into its member name.
    leaf->Get(LEAF_ID + 2, text);
    EXPECT_EQ(text, "AUTO");
    leaf->Set(LEAF_ID + 6, "A|C");
    EXPECT_EQ(leaf->GetU16(LEAF_ID + 6), 5);

    // A refused set must leave the previous value in place.
    EXPECT_THROW(leaf->Set(BASE_ID + 1, uint32_t{101}), CZelInvalidArgument);
    EXPECT_EQ(leaf->GetU32(BASE_ID + 1), 7u);
    try {
        leaf->Set(LEAF_ID + 3, "ABC");
        FAIL() << "pattern not applied";
    } catch (const CZelInvalidArgument& e) {
        // The message is the pattern row's own text.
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
    // The collection is written with the row's hex format, entries separated by a space: 10 and
    // 255 give "0xA 0xFF".
    EXPECT_EQ(text, "0xA 0xFF");
    // Changing the collection marks its owner dirty.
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
        // The message names the C++ class, not the meta name "BuilderBase".
        EXPECT_STREQ(e.what(), "Trying to create an abstract class : CBuilderBase");
    }
    // The destroy functions accept a null pointer.
    CBuilderBase::GetMetaClassStatic().Destroy(nullptr);
    CBuilderLeaf::GetMetaClassStatic().Destroy(nullptr);
}

TEST(MetaClassBuilder, RelationsAndAttributesRegistered)
{
    bool found = false;
    // Relations are kept by the relation manager, not the meta class, so the row is found by its
    // id.
    for (const MetaRelationInfo& r : CRelationManager::Instance().GetRelations()) {
        if (r.id != LEAF_ID + 1)
            continue;
        found = true;
        EXPECT_EQ(r.tagInfo.GetTag("type"), "framework.ParentChild");
        // The relation gets 14 tags, and its type is written with the framework prefix.
        EXPECT_EQ(r.tagInfo.GetTags().size(), 14u);
    }
    EXPECT_TRUE(found);
    EXPECT_NE(CBuilderLeaf::GetMetaClassStatic().FindAttribute(AttributeCommandCategory::TYPE_ID), nullptr);
}

} // namespace zel::kelvane::test
