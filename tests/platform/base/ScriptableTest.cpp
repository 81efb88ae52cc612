#include "framework/Scriptable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "AllocationFailureForTest.h"

#include "framework/CallOutForTest.h"
#include "framework/Command.h"
#include "framework/MetaClassForTest.h"
#include "framework/PlatformMeta.h"
#include "framework/ScriptableForTest.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"
#include "framework/Validators.h"

namespace zel::framework::test {

constexpr PropId P_COUNT = 0x00A01001;
constexpr PropId P_TEXT = 0x00A01002;
constexpr PropId P_ADDR = 0x00A01003;
constexpr PropId P_LIST = 0x00A01004;
constexpr PropId P_RATE = 0x00A01005;
constexpr PropId P_MASK = 0x00A01006;
constexpr PropId P_V6 = 0x00A01007;

class CThing : public CScriptable {
public:
    static constexpr ClassId CLASS_ID = 0x00A01000;
    static const CMetaClass& GetMetaClassStatic()
    {
        static const CMetaClass& meta = []() -> const CMetaClass& {
            const CMetaClass& m = BuildPlatformMetaClass(
                CLASS_ID, "Thing", &CScriptable::GetMetaClassStatic(), &CreatePlatformObject<CThing>,
                &DestroyPlatformObject,
                {PlatformProp::Value<uint16_t>(P_COUNT, "Count", TYPE_U16, 5),
                 PlatformProp::Value<std::string>(P_TEXT, "Text", TYPE_STRING, "x"),
                 PlatformProp::Value<common::CIpAddress>(P_ADDR, "Addr", TYPE_IP, common::CIpAddress(0x0A000001)),
                 PlatformProp::List<uint32_t>(P_LIST, "List", TYPE_U32),
                 PlatformProp::Value<double>(P_RATE, "Rate", TYPE_DOUBLE, 1.5),
                 PlatformProp::Value<uint32_t>(P_MASK, "Mask", TYPE_U32, 0),
                 PlatformProp::Value<common::CIpv6Address>(P_V6, "V6", TYPE_IPV6, common::CIpv6Address())});
            // Validators and the hex format, as a class's tables would give them.
            auto setup = [&](PropId id, auto fn) {
                auto* p = const_cast<CMetaProperty*>(m.FindProperty(id));
                MetaPropertyInfo info = p->GetMetaInfo();
                fn(info);
                p->SetMetaInfo(info);
            };
            setup(P_COUNT, [](MetaPropertyInfo& i) { i.validator.impl = std::make_shared<NumericValidator<uint16_t>>(1, 10); });
            setup(P_TEXT, [](MetaPropertyInfo& i) { i.validator.impl = std::make_shared<RegExpValidator>("[a-z]*", "letters only"); });
            setup(P_MASK, [](MetaPropertyInfo& i) { i.tagInfo.AddTag("format", "hex"); });
            return m;
        }();
        return meta;
    }
    const CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CThing() = default;
};

class ScriptableTest : public ::testing::Test {
protected:
    CThing* Make(CScriptable* parent = nullptr)
    {
        CThing::GetMetaClassStatic();
        return CScriptableCreator().CreateT<CThing>(parent);
    }
    void TearDown() override
    {
        for (CScriptable* o : m_made)
            o->MarkDelete();
        CScriptable::PurgeDeleted();
    }
    std::vector<CScriptable*> m_made;
};

TEST_F(ScriptableTest, TypedAndTextValuesRoundTrip)
{
    CThing* t = Make();
    m_made.push_back(t);
    EXPECT_EQ(t->GetU16(P_COUNT), 5);
    EXPECT_EQ(t->GetIp(P_ADDR).ToString(), "10.0.0.1");

    struct Row {
        PropId id;
        std::string text;
    };
    for (const Row& r : std::vector<Row>{{P_COUNT, "7"}, {P_TEXT, "abc"}, {P_ADDR, "192.0.2.9"}, {P_RATE, "0.25"},
                                          {P_MASK, "0xFF00"}, {P_V6, "2001:db8::1"}, {P_LIST, "1 2 3"}}) {
        t->Set(r.id, r.text);
        std::string back;
        t->Get(r.id, back);
        EXPECT_EQ(back, r.text);
    }
    EXPECT_EQ(t->GetU32(P_MASK), 0xFF00u);
    t->Set(P_COUNT, uint32_t{9}); // another integer type goes through the holder's text
    EXPECT_EQ(t->GetU16(P_COUNT), 9);
}

// A rejected value raises with the validator's message and keeps the old value.
TEST_F(ScriptableTest, ValidatorsRejectAndKeepTheValue)
{
    CThing* t = Make();
    m_made.push_back(t);
    EXPECT_THROW(t->Set(P_COUNT, uint16_t{11}), CZelInvalidArgument);
    EXPECT_THROW(t->Set(P_COUNT, "0"), CZelInvalidArgument);
    EXPECT_THROW(t->Set(P_COUNT, "junk"), CZelInvalidArgument);
    EXPECT_EQ(t->GetU16(P_COUNT), 5);
    try {
        t->Set(P_TEXT, "ABC");
        FAIL();
    } catch (const CZelInvalidArgument& e) {
        EXPECT_STREQ(e.what(), "letters only");
    }
    EXPECT_EQ(t->GetString(P_TEXT), "x");
    EXPECT_THROW(t->GetU32(0x00A01FFF), CZelInvalidArgument);
}

// Catches a refusal that does not say which property refused it, and a
// refused text whose NUL or other control characters reach the message raw
// (a NUL cuts it where it is read as a C string, a line break forges a log
// line); a backslash is doubled so that an escape cannot be faked.
TEST_F(ScriptableTest, RefusalsNameThePropertyAndEscapeTheText)
{
    CThing* t = Make();
    m_made.push_back(t);
    const struct {
        const char* name;
        std::function<void()> set;
        std::string message;
    } rows[] = {
        {"RangeByValue", [&] { t->Set(P_COUNT, uint16_t{11}); }, "Value 11 is out of range [1, 10] for property Count"},
        {"RangeByText", [&] { t->Set(P_COUNT, "0"); }, "Value 0 is out of range [1, 10] for property Count"},
        {"ControlCharacters", [&] { t->Set(P_ADDR, std::string("10.0.0.1\0\n\x1b\x7f\\", 13)); },
         "Invalid value '10.0.0.1\\x00\\x0A\\x1B\\x7F\\\\' for property Addr"},
        {"ListElement", [&] { t->Set(P_LIST, "1 x\t2"); }, "Invalid value '1 x\\x092' for property List"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.set();
            ADD_FAILURE() << "taken";
        } catch (const CZelInvalidArgument& e) {
            EXPECT_EQ(std::string(e.what()), row.message);
        }
    }
    EXPECT_EQ(t->GetU16(P_COUNT), 5);
    EXPECT_EQ(t->GetIp(P_ADDR).ToString(), "10.0.0.1");
}

// Objects share the archetype until their first write.
TEST_F(ScriptableTest, CopyOnWriteKeepsOtherObjectsAtDefaults)
{
    CThing* a = Make();
    CThing* b = Make();
    m_made = {a, b};
    EXPECT_EQ(CowDataStoreForTest::OwnCount(a->GetDataStore()), 0u);
    a->Set(P_COUNT, uint16_t{3});
    a->GetCollection<uint32_t>(P_LIST).Add(4);
    EXPECT_EQ(CowDataStoreForTest::OwnCount(a->GetDataStore()), 2u);
    EXPECT_EQ(b->GetU16(P_COUNT), 5);
    EXPECT_EQ(b->GetCollection<uint32_t>(P_LIST).Count(), 0u);
}

// Each object's copies live in storage of its own: a property written on one
// object must not show on another of its class nor in the archetype, for a
// property of the class and for one merged from its base (the name).
TEST_F(ScriptableTest, WritesStayWithTheirObject)
{
    CThing* a = Make();
    CThing* b = Make();
    m_made = {a, b};
    a->Set(P_COUNT, uint16_t{3});
    a->SetName("first");
    b->Set(P_TEXT, "abc");
    b->Set(P_COUNT, uint16_t{7});
    EXPECT_EQ(a->GetU16(P_COUNT), 3);
    EXPECT_EQ(a->GetName(), "first");
    EXPECT_EQ(a->GetString(P_TEXT), "x");
    EXPECT_EQ(b->GetU16(P_COUNT), 7);
    EXPECT_EQ(b->GetName(), "");
    EXPECT_EQ(b->GetString(P_TEXT), "abc");
    CThing* fresh = Make();
    m_made.push_back(fresh);
    EXPECT_EQ(fresh->GetU16(P_COUNT), 5);
    EXPECT_EQ(fresh->GetName(), "");
    const std::vector<PropId> ids = a->GetDataStore().GetPropertyIds();
    EXPECT_EQ(ids, (std::vector<PropId>{CScriptable::PROP_NAME, P_COUNT, P_TEXT, P_ADDR, P_LIST, P_RATE, P_MASK, P_V6}));
}

// A list copied out of the archetype reports its changes to the object that
// holds the copy, and only to it.
TEST_F(ScriptableTest, CopiedListNotifiesItsOwnObject)
{
    CThing* a = Make();
    CThing* b = Make();
    m_made = {a, b};
    a->GetCollection<uint32_t>(P_LIST).Add(1);
    a->SetDirty(false);
    b->SetDirty(false);
    CollectionProperty<uint32_t>& list = b->GetCollection<uint32_t>(P_LIST);
    EXPECT_EQ(list.GetOwner(), b);
    EXPECT_EQ(list.Count(), 0u);
    list.Add(2);
    EXPECT_TRUE(b->IsDirty());
    EXPECT_FALSE(a->IsDirty());
    EXPECT_EQ(a->GetCollection<uint32_t>(P_LIST).GetValues(), std::vector<uint32_t>{1});
}

// Catches a write of the value an object holds counting as a change: by
// type, through the text and through another type's text, it must leave the
// object clean and call no on-modified delegate, while a new value does both.
TEST_F(ScriptableTest, WritingTheHeldValueIsNoChange)
{
    CThing* t = Make();
    m_made.push_back(t);
    int calls = 0;
    struct Counter {
        int* n;
        void OnModified(CScriptable*, PropId) { ++*n; }
    } counter{&calls};
    for (PropId id : {P_COUNT, P_TEXT, P_ADDR})
        t->RegisterPropertyChangeDelegate(id, OnModifiedDelegate(fastdelegate::MakeDelegate(&counter, &Counter::OnModified)));
    t->SetDirty(false);
    const struct {
        const char* name;
        std::function<void()> write;
    } held[] = {
        {"ByType", [&] { t->Set(P_COUNT, uint16_t{5}); }},
        {"ByText", [&] { t->Set(P_TEXT, "x"); }},
        {"AddressByType", [&] { t->Set(P_ADDR, common::CIpAddress(0x0A000001)); }},
        {"ThroughAnotherTypesText", [&] { t->Set(P_COUNT, uint32_t{5}); }},
    };
    for (const auto& row : held) {
        SCOPED_TRACE(row.name);
        row.write();
        EXPECT_FALSE(t->IsDirty());
        EXPECT_EQ(calls, 0);
    }
    t->Set(P_COUNT, uint16_t{6});
    EXPECT_TRUE(t->IsDirty());
    EXPECT_EQ(calls, 1);
    t->Set(P_COUNT, uint16_t{6});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->GetU16(P_COUNT), 6);
}

// An object destroyed with some properties written frees its copies
// (heap-holding ones included); the sanitizer build sees a leak or a bad free.
TEST_F(ScriptableTest, DestroysAnObjectWithSomePropertiesWritten)
{
    CThing* t = Make();
    t->Set(P_TEXT, std::string(200, 'q'));
    t->GetCollection<uint32_t>(P_LIST).Assign({1, 2, 3});
    t->Set(P_V6, "2001:db8::1");
    EXPECT_EQ(CowDataStoreForTest::OwnCount(t->GetDataStore()), 3u);
    t->MarkDelete();
    CScriptable::PurgeDeleted();
    CThing* next = Make();
    m_made.push_back(next);
    EXPECT_EQ(next->GetString(P_TEXT), "x");
}

// Properties added to an object itself come before the archetype's: a held
// id is replaced only when asked, and an id the class lacks joins the ids.
TEST_F(ScriptableTest, PropertiesAddedToAnObjectComeFirst)
{
    CThing* t = Make();
    m_made.push_back(t);
    CowDataStore& store = t->GetDataStore();
    const CMetaProperty* count = CThing::GetMetaClassStatic().FindProperty(P_COUNT);
    t->Set(P_COUNT, uint16_t{3});
    store.AddProperty(new PropertyT<uint16_t>(8, count), false);
    EXPECT_EQ(t->GetU16(P_COUNT), 3);
    store.AddProperty(new PropertyT<uint16_t>(8, count), true);
    EXPECT_EQ(t->GetU16(P_COUNT), 8);
    t->Set(P_COUNT, uint16_t{9});
    EXPECT_EQ(t->GetU16(P_COUNT), 9);

    static CMetaProperty extra; // outlives the object that holds a value of it
    MetaPropertyInfo info;
    info.id = 0x00A01100;
    info.name = "Extra";
    extra.SetMetaInfo(info);
    store.AddProperty(new PropertyT<uint32_t>(4, &extra), false);
    EXPECT_EQ(t->GetU32(0x00A01100), 4u);
    EXPECT_EQ(store.GetPropertyIds().back(), 0x00A01100u);
    EXPECT_EQ(store.Size(), 9u);
    EXPECT_EQ(CowDataStoreForTest::OwnCount(store), 2u);
    CThing* other = Make();
    m_made.push_back(other);
    EXPECT_THROW(other->GetU32(0x00A01100), CZelInvalidArgument);
}

TEST_F(ScriptableTest, RelationsReadFromEitherSideInStableOrder)
{
    CThing* parent = Make();
    CThing* c1 = Make(parent);
    CThing* c2 = Make(parent);
    CThing* other = Make();
    m_made = {parent, other};
    const RelationType custom(0x00A00001);
    EXPECT_TRUE(other->AddObject(*c2, custom));
    EXPECT_FALSE(other->AddObject(*c2, custom));
    other->AddObject(*c1, custom);

    ScriptableVec children;
    parent->GetObjects(children, CThing::CLASS_ID);
    EXPECT_EQ(children, (ScriptableVec{c1, c2}));
    EXPECT_EQ(c1->GetParent(), parent);
    ScriptableVec targets;
    other->GetObjects(targets, CThing::CLASS_ID, custom);
    EXPECT_EQ(targets, (ScriptableVec{c2, c1}));
    EXPECT_EQ(c2->GetObject(CThing::CLASS_ID, custom.ReverseDir()), other);
    EXPECT_EQ(c2->GetObject(CProject::CLASS_ID, custom.ReverseDir()), nullptr);
    EXPECT_TRUE(other->RemoveObject(*c2, custom));
    EXPECT_EQ(c2->GetObject(CThing::CLASS_ID, custom.ReverseDir()), nullptr);
}

namespace {

ScriptableVec Related(const CScriptable& object, RelationType type)
{
    ScriptableVec out;
    object.GetObjects(out, CScriptable::CLASS_ID, type);
    return out;
}

/// Fails where the two ends of an edge disagree: every object an object
/// reaches by a type from its side must reach it back, once, from the other.
void ExpectEndsAgree(const ScriptableVec& objects, const std::vector<RelationType>& types)
{
    for (const CScriptable* object : objects) {
        for (const RelationType type : types) {
            for (const RelationType side : {type, type.ReverseDir()}) {
                for (const CScriptable* far : Related(*object, side)) {
                    const ScriptableVec back = Related(*far, side.ReverseDir());
                    EXPECT_EQ(std::count(back.begin(), back.end(), object), 1)
                        << far->GetObjectHandle() << " does not reach back " << object->GetObjectHandle();
                }
            }
        }
    }
}

} // namespace

// Catches a list that loses its order when edges are removed from its middle
// or an object moves to another parent, a duplicate taken from the far side
// of an edge, and a look-up by type that answers with an edge of another
// type (here: a child, of the same class, ahead of the related object).
TEST_F(ScriptableTest, RelationsKeepTheirOrderThroughRemovalsAndMoves)
{
    const RelationType watch(0x00A00005);
    const RelationType other(0x00A00006);
    CThing* parent = Make();
    CThing* second = Make();
    CThing* watcher = Make();
    m_made = {parent, second, watcher};
    ScriptableVec c;
    for (int i = 0; i < 10; ++i)
        c.push_back(Make(parent));
    for (auto it = c.rbegin(); it != c.rend(); ++it)
        ASSERT_TRUE(watcher->AddObject(**it, watch));

    EXPECT_FALSE(watcher->AddObject(*c[3], watch));
    EXPECT_FALSE(c[3]->AddObject(*watcher, watch.ReverseDir()));
    EXPECT_FALSE(parent->AddObject(*c[3]));
    EXPECT_FALSE(c[3]->AddObject(*parent, RelationType::ParentChild().ReverseDir()));
    EXPECT_FALSE(c[3]->AddObject(*c[3], watch));
    EXPECT_TRUE(watcher->AddObject(*c[3], other));
    EXPECT_TRUE(parent->AddObject(*watcher, other));
    EXPECT_EQ(parent->GetObject(CThing::CLASS_ID, other), watcher);
    EXPECT_EQ(watcher->GetObject(CThing::CLASS_ID, other.ReverseDir()), parent);

    EXPECT_TRUE(parent->RemoveObject(*c[4]));
    EXPECT_EQ(c[4]->GetParent(), nullptr);
    EXPECT_TRUE(parent->AddObject(*c[4]));
    EXPECT_TRUE(second->AddObject(*c[5]));
    EXPECT_TRUE(c[8]->RemoveObject(*watcher, watch.ReverseDir()));
    EXPECT_FALSE(c[8]->RemoveObject(*watcher, watch.ReverseDir()));
    EXPECT_TRUE(watcher->AddObject(*c[8], watch));
    c[2]->MarkDelete();
    c[7]->MarkDelete();

    EXPECT_EQ(Related(*parent, RelationType::ParentChild()), (ScriptableVec{c[0], c[1], c[3], c[6], c[8], c[9], c[4]}));
    EXPECT_EQ(Related(*second, RelationType::ParentChild()), (ScriptableVec{c[5]}));
    EXPECT_EQ(c[5]->GetParent(), second);
    EXPECT_EQ(Related(*watcher, watch), (ScriptableVec{c[9], c[6], c[5], c[4], c[3], c[1], c[0], c[8]}));
    EXPECT_EQ(Related(*c[3], other.ReverseDir()), (ScriptableVec{watcher}));
    ScriptableVec all = c;
    all.insert(all.end(), {parent, second, watcher});
    ExpectEndsAgree(all, {RelationType::ParentChild(), watch, other});
}

// Catches deletions that leave an edge to a deleted object on a survivor, or
// put a survivor's edges out of order: children deleted one by one, from
// either end, or all together with their parent, each with a child of its
// own, a watcher and an edge to the next sibling.
TEST_F(ScriptableTest, DeletionsLeaveEveryEdgeListConsistent)
{
    const RelationType watch(0x00A00007);
    const RelationType nextSibling(0x00A00008);
    constexpr size_t N = 50;
    const struct {
        const char* name;
        std::function<void(CScriptable& parent, const ScriptableVec& children)> remove;
        std::function<bool(size_t index)> survives;
        bool parentSurvives;
    } rows[] = {
        {"OneByOneEveryOther",
         [](CScriptable&, const ScriptableVec& children) {
             for (size_t i = 0; i < children.size(); i += 2)
                 children[i]->MarkDelete();
         },
         [](size_t i) { return i % 2 == 1; }, true},
        {"OneByOneFromTheBack",
         [](CScriptable&, const ScriptableVec& children) {
             for (auto it = children.rbegin(); it != children.rend(); ++it)
                 (*it)->MarkDelete();
         },
         [](size_t) { return false; }, true},
        {"ChildrenTogether", [](CScriptable& parent, const ScriptableVec&) { parent.MarkChildDelete(); },
         [](size_t) { return false; }, true},
        {"ParentRecursively", [](CScriptable& parent, const ScriptableVec&) { parent.MarkDelete(); },
         [](size_t) { return false; }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = CHandleRegistryForTest::Count();
        CThing* parent = Make();
        CThing* watcher = Make();
        ScriptableVec children;
        ScriptableVec grandchildren;
        for (size_t i = 0; i < N; ++i) {
            children.push_back(Make(parent));
            grandchildren.push_back(Make(children.back()));
            watcher->AddObject(*children.back(), watch);
            if (i > 0)
                children[i - 1]->AddObject(*children[i], nextSibling);
        }
        row.remove(*parent, children);

        ScriptableVec survivors;
        for (size_t i = 0; i < N; ++i) {
            EXPECT_EQ(children[i]->IsDeleted(), !row.survives(i)) << i;
            EXPECT_EQ(grandchildren[i]->IsDeleted(), !row.survives(i)) << i;
            if (row.survives(i)) {
                survivors.push_back(children[i]);
                EXPECT_EQ(Related(*children[i], RelationType::ParentChild()), ScriptableVec{grandchildren[i]}) << i;
                const bool nextSurvives = i + 1 < N && row.survives(i + 1);
                EXPECT_EQ(Related(*children[i], nextSibling).size(), nextSurvives ? 1u : 0u) << i;
            } else {
                for (RelationType type : {RelationType::ParentChild(), watch, nextSibling})
                    for (RelationType side : {type, type.ReverseDir()})
                        EXPECT_TRUE(Related(*children[i], side).empty()) << i;
            }
        }
        EXPECT_EQ(parent->IsDeleted(), !row.parentSurvives);
        EXPECT_EQ(Related(*parent, RelationType::ParentChild()), row.parentSurvives ? survivors : ScriptableVec{});
        EXPECT_EQ(Related(*watcher, watch), survivors);
        ScriptableVec all = children;
        all.insert(all.end(), grandchildren.begin(), grandchildren.end());
        all.insert(all.end(), {parent, watcher});
        ExpectEndsAgree(all, {RelationType::ParentChild(), watch, nextSibling});

        parent->MarkDelete();
        watcher->MarkDelete();
        CScriptable::PurgeDeleted();
        EXPECT_EQ(CHandleRegistryForTest::Count(), before);
    }
}

// Catches an edge made to an object already marked deleted outliving it: the
// far end would reach freed memory after the purge (and the sanitizer build
// sees the edge leak).
TEST_F(ScriptableTest, EdgesMadeAfterMarkDeleteGoWithThePurge)
{
    const RelationType watch(0x00A00009);
    CThing* watcher = Make();
    CThing* doomed = Make();
    m_made = {watcher};
    doomed->MarkDelete();
    EXPECT_TRUE(watcher->AddObject(*doomed, watch));
    CScriptable::PurgeDeleted();
    EXPECT_TRUE(Related(*watcher, watch).empty());
}

TEST_F(ScriptableTest, MarkDeleteDetachesChildrenRelationsAndDelegates)
{
    CThing* parent = Make();
    CThing* child = Make(parent);
    CThing* watcher = Make();
    m_made = {watcher};
    int calls = 0;
    struct Counter {
        int* n;
        void OnModified(CScriptable*, PropId) { ++*n; }
    } counter{&calls};
    const CMetaProperty* meta = CThing::GetMetaClassStatic().FindProperty(P_COUNT);
    const_cast<CMetaProperty*>(meta)->RegisterOnModified(child, OnModifiedDelegate(fastdelegate::MakeDelegate(&counter, &Counter::OnModified)));
    child->Set(P_COUNT, uint16_t{2});
    EXPECT_EQ(calls, 1);
    child->Set(P_COUNT, uint16_t{2}); // no change, no call
    EXPECT_EQ(calls, 1);
    watcher->AddObject(*child, RelationType(0x00A00002));

    const ObjectHandle h = child->GetObjectHandle();
    parent->MarkDelete();
    EXPECT_TRUE(child->IsDeleted());
    EXPECT_EQ(child->GetObjectState(), STATE_DELETED);
    EXPECT_EQ(watcher->GetObject(CThing::CLASS_ID, RelationType(0x00A00002)), nullptr);
    EXPECT_EQ(CMetaPropertyForTest::RegistrationCount(*meta), 0u);
    EXPECT_EQ(CHandleRegistry::Instance().Find(h), child);
    CScriptable::PurgeDeleted();
    EXPECT_EQ(CHandleRegistry::Instance().Find(h), nullptr);
}

// The sweep's call-out hook: the nth property change counts after its
// change delegates ran (a set of the value held is no change and counts
// nothing), frees or only marks the victim, and its guard forgets it.
TEST_F(ScriptableTest, CallOutHookRunsAfterTheNthChangesDelegates)
{
    CThing* t = Make();
    m_made.push_back(t);
    std::vector<std::string> ran;
    struct Recorder {
        std::vector<std::string>* ran;
        void OnModified(CScriptable*, PropId) { ran->push_back("delegate"); }
    } recorder{&ran};
    t->RegisterPropertyChangeDelegate(P_COUNT,
                                      OnModifiedDelegate(fastdelegate::MakeDelegate(&recorder, &Recorder::OnModified)));
    CCallOutForTest::OnCallOut(2, [&] { ran.push_back("hook"); });
    t->Set(P_COUNT, uint16_t{6});
    t->Set(P_COUNT, uint16_t{6});
    EXPECT_FALSE(CCallOutForTest::CallOutHookReached());
    t->Set(P_COUNT, uint16_t{7});
    EXPECT_TRUE(CCallOutForTest::CallOutHookReached());
    t->Set(P_COUNT, uint16_t{8});
    EXPECT_EQ(ran, (std::vector<std::string>{"delegate", "delegate", "hook", "delegate"}));
    CCallOutForTest::OnCallOut(0, nullptr);

    for (const EnumRemovalForTest removal : {EnumRemovalForTest::FREE, EnumRemovalForTest::MARK_DELETED}) {
        CThing* victim = Make();
        const ObjectHandle handle = victim->GetObjectHandle();
        {
            const FreeAtCallOutForTest freeAt(1, handle, removal);
            t->Set(P_COUNT, static_cast<uint16_t>(t->GetU16(P_COUNT) == 9 ? 10 : 9));
            EXPECT_TRUE(freeAt.Reached());
        }
        CScriptable* found = CHandleRegistry::Instance().Find(handle);
        EXPECT_EQ(found != nullptr, removal == EnumRemovalForTest::MARK_DELETED);
        if (found) {
            EXPECT_TRUE(found->IsDeleted());
        }
        CScriptable::PurgeDeleted();
    }
    {
        const FreeAtCallOutForTest forgotten(2, t->GetObjectHandle());
        t->Set(P_COUNT, uint16_t{3});
    }
    t->Set(P_COUNT, uint16_t{4});
    EXPECT_EQ(CHandleRegistry::Instance().Find(t->GetObjectHandle()), t);
}

// Catches the class-wide change delegates handed an object that its own
// delegate freed (they read freed memory), and no call-out point between the
// two: the sweep frees there what the own delegate may free.
TEST_F(ScriptableTest, ClassWideDelegatesGetNoObjectItsOwnDelegateFreed)
{
    std::vector<std::string> ran;
    struct Recorder {
        std::vector<std::string>* ran;
        ObjectHandle freedByOwn = 0;
        void Own(CScriptable*, PropId)
        {
            ran->push_back("own");
            if (freedByOwn)
                FreeObjectForTest(freedByOwn);
        }
        void ClassWide(CScriptable*, PropId) { ran->push_back("class-wide"); }
    } recorder{&ran};
    CMetaProperty* meta = const_cast<CMetaProperty*>(CThing::GetMetaClassStatic().FindProperty(P_COUNT));
    const OnModifiedDelegate classWide(fastdelegate::MakeDelegate(&recorder, &Recorder::ClassWide));
    meta->RegisterOnModified(nullptr, classWide);
    const auto makeWatched = [&] {
        CThing* t = Make();
        t->RegisterPropertyChangeDelegate(P_COUNT,
                                          OnModifiedDelegate(fastdelegate::MakeDelegate(&recorder, &Recorder::Own)));
        return t;
    };

    CThing* kept = makeWatched();
    m_made.push_back(kept);
    CCallOutForTest::OnCallOut(1, [&] { ran.push_back("point"); });
    kept->Set(P_COUNT, uint16_t{6});
    CCallOutForTest::OnCallOut(0, nullptr);
    EXPECT_EQ(ran, (std::vector<std::string>{"own", "point", "class-wide"}));

    ran.clear();
    CThing* freed = makeWatched();
    recorder.freedByOwn = freed->GetObjectHandle();
    freed->Set(P_COUNT, uint16_t{7});
    EXPECT_EQ(ran, (std::vector<std::string>{"own"}));
    meta->UnregisterOnModified(nullptr, classWide);
}

/// A class of its own under TBase, with no properties of its own.
template <class TSelf, class TBase, ClassId ID>
class CTestClass : public TBase {
public:
    static constexpr ClassId CLASS_ID = ID;
    static const CMetaClass& GetMetaClassStatic()
    {
        static const CMetaClass& meta =
            BuildPlatformMetaClass(ID, "TestClass" + std::to_string(ID), &TBase::GetMetaClassStatic(),
                                   &CreatePlatformObject<TSelf>, &DestroyPlatformObject, {});
        return meta;
    }
    const CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
};

// A subclass of CThing and a class beside it: look-ups by class see three
// classes and a base of two of them.
class CSubThing : public CTestClass<CSubThing, CThing, 0x00A04000> {
protected:
    ZEL_PLATFORM_CREATABLE;
    CSubThing() = default;
};

class COtherThing : public CTestClass<COtherThing, CScriptable, 0x00A05000> {
protected:
    ZEL_PLATFORM_CREATABLE;
    COtherThing() = default;
};

/// Makes two children of its own when created with its default children.
class CThingWithDefaults : public CTestClass<CThingWithDefaults, CThing, 0x00A06000> {
public:
    bool OnCreateDefaultChild() override
    {
        CScriptableCreator creator;
        creator.CreateT<CThing>(this);
        creator.CreateT<COtherThing>(this);
        return true;
    }

protected:
    ZEL_PLATFORM_CREATABLE;
    CThingWithDefaults() = default;
};

namespace {

/// Fails where a look-up by class answers other than the first related
/// object of the class that the list gives.
void ExpectFirstOfEachClass(const CScriptable& object, RelationType side)
{
    for (const ClassId cls : {CScriptable::CLASS_ID, CThing::CLASS_ID, CSubThing::CLASS_ID, COtherThing::CLASS_ID}) {
        ScriptableVec all;
        object.GetObjects(all, cls, side);
        ASSERT_EQ(object.GetObject(cls, side), all.empty() ? nullptr : all.front()) << "class " << cls;
    }
}

} // namespace

// Catches a look-up by class that answers other than the first related
// object of the class in list order (short lists are walked, long ones keep
// the first of each class), from either side, as children of three
// classes are made, moved, related, unrelated and deleted in random order.
TEST_F(ScriptableTest, FirstOfAClassIsTheFirstInListOrderThroughEveryChange)
{
    const RelationType watch(0x00A0000A);
    const RelationType up = RelationType::ParentChild().ReverseDir();
    CSubThing::GetMetaClassStatic();
    COtherThing::GetMetaClassStatic();
    const ClassId classes[] = {CThing::CLASS_ID, CSubThing::CLASS_ID, COtherThing::CLASS_ID};
    CThing* parents[] = {Make(), Make()};
    CThing* watcher = Make();
    m_made = {parents[0], parents[1], watcher};
    ScriptableVec children;
    std::mt19937 random(40);
    const auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    const auto expectFirstOfEachClass = [&](const CScriptable& object, RelationType side, int step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ExpectFirstOfEachClass(object, side);
    };
    for (int step = 0; step < 3000; ++step) {
        CScriptable* child = children.empty() ? nullptr : children[pick(children.size())];
        // Twice as many makes as deletions: the lists grow as they change.
        switch (children.size() < 4 ? 0 : pick(7)) {
        case 0:
        case 5:
            children.push_back(CScriptableCreator().Create(classes[pick(3)], parents[pick(2)]));
            break;
        case 1:
            parents[pick(2)]->AddObject(*child);
            break;
        case 2:
            if (CScriptable* parent = child->GetParent())
                parent->RemoveObject(*child);
            break;
        case 3:
            watcher->AddObject(*child, watch);
            break;
        case 4:
            watcher->RemoveObject(*child, watch);
            break;
        default:
            child->MarkDelete();
            children.erase(std::find(children.begin(), children.end(), child));
            break;
        }
        for (const CScriptable* parent : parents)
            expectFirstOfEachClass(*parent, RelationType::ParentChild(), step);
        expectFirstOfEachClass(*watcher, watch, step);
        if (child && !child->IsDeleted())
            expectFirstOfEachClass(*child, up, step);
        if (HasFatalFailure())
            break;
    }
    // Orphans are deleted with the test.
    for (CScriptable* child : children)
        if (!child->GetParent())
            child->MarkDelete();
}

namespace {

/// What a set of objects relates to, by type and side.
std::vector<ScriptableVec> Relations(const ScriptableVec& objects, const std::vector<RelationType>& types)
{
    std::vector<ScriptableVec> out;
    for (const CScriptable* object : objects)
        for (const RelationType type : types)
            for (const RelationType side : {type, type.ReverseDir()})
                out.push_back(Related(*object, side));
    return out;
}

} // namespace

// Catches a relation left half made when an allocation fails: an edge on one
// end's list only (the far end's purge then leaves it pointing at freed
// memory), a moved child with no parent at all, and a created child that its
// parent lists without being its parent, or that lives on unlisted. Each
// operation runs with each of its allocations failing in turn; after each
// failure both ends' lists and the live objects are as before.
TEST_F(ScriptableTest, AllocationFailureChangesNoRelation)
{
    const RelationType watch(0x00A0000B);
    const std::vector<RelationType> types = {RelationType::ParentChild(), watch};
    CThingWithDefaults::GetMetaClassStatic();
    CSubThing::GetMetaClassStatic();
    COtherThing::GetMetaClassStatic();
    const struct {
        const char* name;
        /// The operation, given the objects a row's set-up made: an old
        /// parent with one child, a new parent with seven, a watcher of the
        /// new parent and its children, and a fresh object.
        std::function<void(CScriptable& oldParent, CScriptable& child, CScriptable& newParent, CScriptable& watcher,
                           CScriptable& fresh)>
            run;
    } rows[] = {
        {"RelateToAnObjectWithNoList",
         [&](CScriptable&, CScriptable&, CScriptable&, CScriptable& watcher, CScriptable& fresh) {
             EXPECT_TRUE(watcher.AddObject(fresh, watch));
         }},
        {"RelateFromTheFarSide",
         [&](CScriptable&, CScriptable&, CScriptable&, CScriptable& watcher, CScriptable& fresh) {
             EXPECT_TRUE(fresh.AddObject(watcher, watch.ReverseDir()));
         }},
        {"MoveToAnotherParent",
         [&](CScriptable&, CScriptable& child, CScriptable& newParent, CScriptable&, CScriptable&) {
             EXPECT_TRUE(newParent.AddObject(child));
         }},
        {"AdoptAFreshObject",
         [&](CScriptable&, CScriptable&, CScriptable& newParent, CScriptable&, CScriptable& fresh) {
             EXPECT_TRUE(newParent.AddObject(fresh));
         }},
        {"CreateWithDefaultChildren",
         [&](CScriptable&, CScriptable&, CScriptable& newParent, CScriptable&, CScriptable&) {
             CScriptableCreator().CreateT<CThingWithDefaults>(&newParent);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t liveBefore = CHandleRegistryForTest::Count();
        CThing* oldParent = Make();
        CThing* child = Make(oldParent);
        CThing* newParent = Make();
        auto* watcher = CScriptableCreator().CreateT<COtherThing>();
        auto* fresh = CScriptableCreator().CreateT<CSubThing>();
        // One edge short of a long list on the new parent, a long one on the
        // watcher: a new edge makes the first keep its class heads and needs
        // room for a new class among the second's.
        watcher->AddObject(*newParent, watch);
        for (int i = 0; i < 7; ++i)
            watcher->AddObject(*Make(newParent), watch);
        const ScriptableVec objects = {oldParent, child, newParent, watcher, fresh};
        const std::vector<ScriptableVec> before = Relations(objects, types);
        const size_t live = CHandleRegistryForTest::Count();
        const auto expectLookUpsAgree = [&] {
            ExpectFirstOfEachClass(*newParent, RelationType::ParentChild());
            ExpectFirstOfEachClass(*watcher, watch);
        };

        const size_t failures = zel::test::FailEachAllocationInTurnForTest(
            [&] { row.run(*oldParent, *child, *newParent, *watcher, *fresh); },
            [&] {
                EXPECT_EQ(Relations(objects, types), before);
                EXPECT_EQ(CHandleRegistryForTest::Count(), live);
                expectLookUpsAgree();
            });
        EXPECT_GT(failures, 0u);
        // The run that met no failure did the operation, on both ends.
        EXPECT_NE(Relations(objects, types), before);
        ScriptableVec all = Related(*newParent, RelationType::ParentChild());
        all.insert(all.end(), objects.begin(), objects.end());
        ExpectEndsAgree(all, types);
        expectLookUpsAgree();

        for (CScriptable* object : objects)
            object->MarkDelete();
        CScriptable::PurgeDeleted();
        EXPECT_EQ(CHandleRegistryForTest::Count(), liveBefore);
    }
}

// Catches a deletion that runs out of memory midway: it left the objects
// marked so far deleted and detached, and an object that its addition to
// the objects to free failed for was never freed (the sanitizer build sees
// the leak). A tree (a long list of children of three classes, each child
// with a child of its own, a parent above it and a watcher of them all) is
// deleted with each allocation failing in turn: after each failure the tree
// is as it was; the run that meets no failure deletes it, and the purge
// frees all of it.
TEST_F(ScriptableTest, AllocationFailureInADeletionChangesNothing)
{
    const RelationType watch(0x00A0000C);
    const std::vector<RelationType> types = {RelationType::ParentChild(), watch};
    CSubThing::GetMetaClassStatic();
    COtherThing::GetMetaClassStatic();
    const ClassId classes[] = {CThing::CLASS_ID, CSubThing::CLASS_ID, COtherThing::CLASS_ID};
    const struct {
        const char* name;
        std::function<void(CScriptable& root)> remove;
        /// Whether the root, its children and their children are deleted.
        bool root, children, grandchildren;
    } rows[] = {
        {"TheTree", [](CScriptable& root) { root.MarkDelete(); }, true, true, true},
        {"TheChildren", [](CScriptable& root) { root.MarkChildDelete(); }, false, true, true},
        {"TheChildrenWithoutTheirs", [](CScriptable& root) { root.MarkChildDelete(true, false); }, false, true, false},
        {"TheRootWithoutItsChildren", [](CScriptable& root) { root.MarkDelete(true, false); }, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t liveBefore = CHandleRegistryForTest::Count();
        CThing* top = Make();
        CThing* root = Make(top);
        CThing* watcher = Make();
        ScriptableVec children, grandchildren;
        for (int i = 0; i < 12; ++i) {
            children.push_back(CScriptableCreator().Create(classes[i % 3], root));
            grandchildren.push_back(Make(children.back()));
            watcher->AddObject(*children.back(), watch);
            watcher->AddObject(*grandchildren.back(), watch);
        }
        watcher->AddObject(*root, watch);
        ScriptableVec objects = {top, root, watcher};
        objects.insert(objects.end(), children.begin(), children.end());
        objects.insert(objects.end(), grandchildren.begin(), grandchildren.end());
        const std::vector<ScriptableVec> before = Relations(objects, types);

        zel::test::FailEachAllocationInTurnForTest([&] { row.remove(*root); }, [&] {
            EXPECT_EQ(Relations(objects, types), before);
            for (const CScriptable* object : objects)
                EXPECT_FALSE(object->IsDeleted()) << object->GetObjectHandle();
        });

        const auto expectDeleted = [](const ScriptableVec& group, bool deleted) {
            for (const CScriptable* object : group)
                EXPECT_EQ(object->IsDeleted(), deleted) << object->GetObjectHandle();
        };
        expectDeleted({root}, row.root);
        expectDeleted(children, row.children);
        expectDeleted(grandchildren, row.grandchildren);
        EXPECT_EQ(Related(*top, RelationType::ParentChild()), row.root ? ScriptableVec{} : ScriptableVec{root});
        ScriptableVec watched;
        for (CScriptable* object : objects)
            if (object != top && object != watcher && !object->IsDeleted())
                watched.push_back(object);
        ScriptableVec seen = Related(*watcher, watch);
        std::sort(seen.begin(), seen.end());
        std::sort(watched.begin(), watched.end());
        EXPECT_EQ(seen, watched);
        ExpectFirstOfEachClass(*root, RelationType::ParentChild());
        ExpectEndsAgree(objects, types);

        // Objects a deletion without children left without a parent among them.
        for (CScriptable* object : objects)
            object->MarkDelete();
        CScriptable::PurgeDeleted();
        EXPECT_EQ(CHandleRegistryForTest::Count(), liveBefore);
    }
}

// Catches a purge that runs out of memory while it keeps a held object for
// the next purge: the objects not yet freed were lost (the sanitizer build
// sees the leak). With each allocation failing in turn, a purge frees every
// object but the held one, which the next purge after the hold frees.
TEST_F(ScriptableTest, AllocationFailureInAPurgeLosesNoObject)
{
    const size_t liveBefore = CHandleRegistryForTest::Count();
    ScriptableVec doomed;
    for (int i = 0; i < 4; ++i)
        doomed.push_back(Make());
    {
        const CScriptable::CKeepAlive hold(*doomed[1]);
        for (CScriptable* object : doomed)
            object->MarkDelete();
        zel::test::FailEachAllocationInTurnForTest([] { CScriptable::PurgeDeleted(); }, [] {});
        EXPECT_EQ(CHandleRegistryForTest::Count(), liveBefore + 1);
        EXPECT_EQ(CHandleRegistry::Instance().Find(doomed[1]->GetObjectHandle()), doomed[1]);
    }
    CScriptable::PurgeDeleted();
    EXPECT_EQ(CHandleRegistryForTest::Count(), liveBefore);
}

// Catches a move that makes an object its own ancestor: it was accepted, and
// deleting the object then recursed until the stack ran out. The move is
// refused, from either side, and changes nothing.
TEST_F(ScriptableTest, MoveUnderItsOwnDescendantIsRefused)
{
    const RelationType up = RelationType::ParentChild().ReverseDir();
    CThing* top = Make();
    CThing* child = Make(top);
    CThing* grandchild = Make(child);
    m_made = {top};
    const ScriptableVec objects = {top, child, grandchild};
    const std::vector<ScriptableVec> before = Relations(objects, {RelationType::ParentChild()});
    const struct {
        const char* name;
        std::function<bool()> move;
    } rows[] = {
        {"UnderItsChild", [&] { return child->AddObject(*top); }},
        {"UnderItsGrandchild", [&] { return grandchild->AddObject(*top); }},
        {"FromTheMovedObjectsSide", [&] { return top->AddObject(*grandchild, up); }},
        {"ChildUnderItsOwnChild", [&] { return grandchild->AddObject(*child); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(row.move(), CZelInvalidArgument);
        EXPECT_EQ(Relations(objects, {RelationType::ParentChild()}), before);
    }
    // A move within the tree that makes no cycle is still taken.
    EXPECT_TRUE(top->AddObject(*grandchild));
    EXPECT_EQ(grandchild->GetParent(), top);
}

/// Runs a hook when it is marked deleted, inside the deletion.
class CHookedThing : public CThing {
public:
    explicit CHookedThing(std::function<void()> onMarkDelete) : m_onMarkDelete(std::move(onMarkDelete)) {}
    void OnMarkDelete() override { m_onMarkDelete(); }

private:
    std::function<void()> m_onMarkDelete;
};

// Catches GetParent answering other than the object's parent-child edge
// reads: after a move to another parent, a removal from either side, its own
// deletion, a parent deleted without its children or freed without being
// marked deleted, and a move made inside a deletion.
TEST_F(ScriptableTest, ParentFollowsItsParentChildEdge)
{
    const RelationType up = RelationType::ParentChild().ReverseDir();
    CThing* first = Make();
    CThing* second = Make();
    CThing* child = Make(first);
    CThing* moved = Make(first);
    m_made = {first, second, child, moved};
    auto* doomed = new CHookedThing([&] { second->AddObject(*moved); });
    first->AddObject(*doomed);
    // The edge itself, read by the list walk that GetObject makes.
    const auto parentEdge = [&](const CScriptable* object) { return object->GetObject(CScriptable::CLASS_ID, up); };
    const auto expectParent = [&](const CScriptable* object, const CScriptable* parent, const char* step) {
        EXPECT_EQ(object->GetParent(), parent) << step;
        EXPECT_EQ(parentEdge(object), parent) << step;
    };

    expectParent(child, first, "created under the first");
    second->AddObject(*child);
    expectParent(child, second, "moved to the second");
    ScriptableVec children;
    first->GetObjects(children, CThing::CLASS_ID);
    EXPECT_EQ(children, (ScriptableVec{moved, doomed}));
    EXPECT_TRUE(child->RemoveObject(*second, up));
    expectParent(child, nullptr, "removed from the child's side");
    EXPECT_TRUE(child->AddObject(*first, up));
    expectParent(child, first, "added from the child's side");
    EXPECT_TRUE(first->RemoveObject(*child));
    expectParent(child, nullptr, "removed from the parent's side");

    doomed->MarkDelete();
    expectParent(doomed, nullptr, "deleted");
    expectParent(moved, second, "moved during a deletion");
    second->AddObject(*child);
    second->MarkDelete(true, false);
    expectParent(child, nullptr, "parent deleted without its children");
    expectParent(moved, nullptr, "parent deleted without its children");

    CThing* orphan = Make();
    CThing* freed = Make();
    m_made.push_back(orphan);
    freed->AddObject(*orphan);
    CThing::GetMetaClassStatic().Destroy(freed);
    expectParent(orphan, nullptr, "parent freed without being marked deleted");
}

// Catches a parent marked deleted twice when a child's OnMarkDelete deletes
// it: its own hook ran twice and the purge freed it twice (the sanitizer
// build reports it).
TEST_F(ScriptableTest, ParentDeletedByItsChildsHookIsDeletedOnce)
{
    const size_t before = CHandleRegistryForTest::Count();
    int parentHooks = 0;
    CThing::GetMetaClassStatic();
    CScriptable* parent = new CHookedThing([&] { ++parentHooks; });
    parent->AddObject(*new CHookedThing([&] { parent->MarkDelete(); }));
    Make(parent);
    parent->MarkDelete();
    EXPECT_EQ(parentHooks, 1);
    CScriptable::PurgeDeleted();
    EXPECT_EQ(CHandleRegistryForTest::Count(), before);
}

/// Records, when it is marked deleted, what its parent and a watcher relate to.
class CObservingThing : public CThing {
public:
    CObservingThing(CScriptable& watcher, RelationType relation) : m_watcher(watcher), m_relation(relation) {}
    void OnMarkDelete() override
    {
        GetParent()->GetObjects(m_siblingsSeen, CThing::CLASS_ID);
        m_watcher.GetObjects(m_watchedSeen, CThing::CLASS_ID, m_relation);
    }
    ScriptableVec m_siblingsSeen;
    ScriptableVec m_watchedSeen;

private:
    CScriptable& m_watcher;
    RelationType m_relation;
};

// Catches edges of objects deleted earlier in the same deletion still being
// seen (or crashing a reader), and a surviving object losing the order, or
// the rest, of its relations.
TEST_F(ScriptableTest, DeletingManyRelatedObjectsKeepsTheRestInOrder)
{
    const RelationType watch(0x00A00003);
    CThing* parent = Make();
    CThing* watcher = Make();
    CThing* kept = Make();
    m_made = {watcher, kept};
    CThing* first = Make(parent);
    auto* observer = new CObservingThing(*watcher, watch);
    parent->AddObject(*observer);
    CThing* last = Make(parent);
    for (CScriptable* target : ScriptableVec{last, kept, first, observer})
        watcher->AddObject(*target, watch);

    parent->MarkDelete();
    EXPECT_EQ(observer->m_siblingsSeen, (ScriptableVec{observer, last}));
    EXPECT_EQ(observer->m_watchedSeen, (ScriptableVec{last, kept, observer}));
    ScriptableVec watched;
    watcher->GetObjects(watched, CThing::CLASS_ID, watch);
    EXPECT_EQ(watched, (ScriptableVec{kept}));

    CThing* added = Make();
    m_made.push_back(added);
    EXPECT_TRUE(watcher->AddObject(*added, watch));
    EXPECT_TRUE(watcher->RemoveObject(*kept, watch));
    watched.clear();
    watcher->GetObjects(watched, CThing::CLASS_ID, watch);
    EXPECT_EQ(watched, (ScriptableVec{added}));
}

// Handles are looked up in pages of a few thousand: a page emptied by
// deletions must forget its objects, and handles given after it (in the
// page being filled and in new pages) must still resolve.
TEST_F(ScriptableTest, HandlesResolveAcrossPagesAfterMassDeletion)
{
    CHandleRegistry& registry = CHandleRegistry::Instance();
    const size_t before = CHandleRegistryForTest::Count();
    std::vector<CThing*> things;
    for (int i = 0; i < 10000; ++i)
        things.push_back(Make());
    std::vector<ObjectHandle> gone;
    for (size_t i = 0; i + 1 < things.size(); ++i) {
        gone.push_back(things[i]->GetObjectHandle());
        things[i]->MarkDelete();
    }
    CScriptable::PurgeDeleted();
    m_made = {things.back()};
    for (ObjectHandle h : gone)
        ASSERT_EQ(registry.Find(h), nullptr) << h;
    EXPECT_EQ(registry.Find(things.back()->GetObjectHandle()), things.back());
    EXPECT_EQ(CHandleRegistryForTest::Count(), before + 1);

    for (int i = 0; i < 5000; ++i) {
        CThing* fresh = Make();
        m_made.push_back(fresh);
        ASSERT_EQ(registry.Find(fresh->GetObjectHandle()), fresh);
    }
    EXPECT_EQ(CHandleRegistryForTest::Count(), before + 5001);
}

TEST_F(ScriptableTest, CreatorRunsHooksAndCommandsResolveHandles)
{
    CThing* a = Make();
    CThing* b = Make(a);
    m_made = {a};
    ScriptableVec out;
    CCommand::ProcessInputHandleVec(CThing::CLASS_ID, {b->GetObjectHandle(), 0xFFFFFFF0u}, out);
    EXPECT_EQ(out, ScriptableVec{b});
    out.clear();
    auto* project = CScriptableCreator().CreateT<CProject>();
    project->AddObject(*a);
    CCommand::ProcessInputHandleVec(CThing::CLASS_ID, {project->GetObjectHandle()}, out);
    EXPECT_EQ(out, (ScriptableVec{a, b}));
    project->RemoveObject(*a);
    project->MarkDelete();
}

/// A command whose run yields once, as waits and long loops do.
class CYieldingCommand : public CCommand {
public:
    static constexpr ClassId CLASS_ID = 0x00A03000;
    static const CMetaClass& GetMetaClassStatic()
    {
        static const CMetaClass& meta =
            BuildPlatformMetaClass(CLASS_ID, "YieldingCommand", &CCommand::GetMetaClassStatic(),
                                   &CreatePlatformObject<CYieldingCommand>, &DestroyPlatformObject, {});
        return meta;
    }
    const CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
    void DoRun() override { CTaskManager::Instance().CtmYield(10); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CYieldingCommand() = default;
};

// Catches a type check that answers for another class than the object's:
// for an object the creator made and for one its class's create function
// made without the creator.
TEST_F(ScriptableTest, TypeChecksAnswerForTheObjectsClass)
{
    CYieldingCommand::GetMetaClassStatic();
    CScriptable* created = CScriptableCreator().Create(CYieldingCommand::CLASS_ID);
    CScriptable* madeByItsClass = CYieldingCommand::GetMetaClassStatic().Create();
    CScriptable* thing = Make();
    m_made = {created, madeByItsClass, thing};
    struct Row {
        const CScriptable* object;
        bool isCommand;
    };
    for (const Row& row : {Row{created, true}, Row{madeByItsClass, true}, Row{thing, false}}) {
        EXPECT_EQ(row.object->IsTypeOf(CYieldingCommand::CLASS_ID), row.isCommand);
        EXPECT_EQ(row.object->IsTypeOf(CCommand::CLASS_ID), row.isCommand);
        EXPECT_EQ(row.object->IsTypeOf(CThing::CLASS_ID), !row.isCommand);
        EXPECT_TRUE(row.object->IsTypeOf(CScriptable::CLASS_ID));
        EXPECT_FALSE(row.object->IsTypeOf(CProject::CLASS_ID));
    }
    const RelationType custom(0x00A00004);
    thing->AddObject(*created, custom);
    EXPECT_EQ(thing->GetObject(CCommand::CLASS_ID, custom), created);
    EXPECT_EQ(created->GetObject(CCommand::CLASS_ID, custom.ReverseDir()), nullptr);
}

// Catches a command freed while it runs: a task that deletes the command and
// purges during the command's own yield freed it, and the run then wrote its
// state to freed memory (AddressSanitizer reports it). The framework keeps a
// running command until Execute returns; the next purge frees it.
TEST(CommandRun, CommandDeletedDuringItsOwnYieldLivesUntilTheRunReturns)
{
    CYieldingCommand::GetMetaClassStatic();
    CTaskManagerForTest::Reset();
    auto* command = CScriptableCreator().CreateT<CYieldingCommand>();
    const ObjectHandle handle = command->GetObjectHandle();
    CTaskManager::Instance().Schedule(5, [command] {
        command->MarkDelete();
        CScriptable::PurgeDeleted();
    });
    command->Execute();
    EXPECT_TRUE(command->IsDeleted());
    EXPECT_EQ(command->GetState(), CCommand::STATE_COMPLETED);
    EXPECT_EQ(CHandleRegistry::Instance().Find(handle), command);
    CScriptable::PurgeDeleted();
    EXPECT_EQ(CHandleRegistry::Instance().Find(handle), nullptr);
}

TEST(DataStoreMerge, NeverAddsAnIdAlreadyHeld)
{
    CThing::GetMetaClassStatic();
    const CMetaProperty* meta = CThing::GetMetaClassStatic().FindProperty(P_COUNT);
    DataStore own, ancestor;
    own.AddProperty(new PropertyT<uint16_t>(1, meta), false);
    ancestor.AddProperty(new PropertyT<uint16_t>(2, meta), false);
    own.Merge(ancestor);
    own.Merge(ancestor);
    EXPECT_EQ(own.Size(), 1u);
    EXPECT_EQ(dynamic_cast<const PropertyT<uint16_t>*>(static_cast<const DataStore&>(own).GetProperty(P_COUNT))->Get(), 1);
}

TEST(DeleteCommand, TwoPassesAndCancel)
{
    CThing::GetMetaClassStatic();
    CThing* victim = CScriptableCreator().CreateT<CThing>();
    std::vector<bool> passes;
    bool cancelFirst = true;
    struct Hook {
        std::vector<bool>* passes;
        bool* cancelFirst;
        void Run(const CDeleteCommand&, std::set<CScriptable*>&, std::list<CScriptable*>&, bool& cancel, bool final)
        {
            passes->push_back(final);
            if (!final && *cancelFirst)
                cancel = true;
        }
    } hook{&passes, &cancelFirst};
    const ProcessDeleteDelegate d(fastdelegate::MakeDelegate(&hook, &Hook::Run));
    DeleteCommandDelegateRegistry::Instance().RegisterProcessDeleteDelegate(d);

    auto* cmd = CScriptableCreator().CreateT<CDeleteCommand>();
    cmd->GetConfigList().Add(victim->GetObjectHandle());
    cmd->Execute();
    EXPECT_EQ(passes, std::vector<bool>{false});
    EXPECT_FALSE(victim->IsDeleted());

    passes.clear();
    cancelFirst = false;
    cmd->Execute();
    EXPECT_EQ(passes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(victim->IsDeleted());
    DeleteCommandDelegateRegistry::Instance().UnregisterProcessDeleteDelegate(d);
    cmd->MarkDelete();
    CScriptable::PurgeDeleted();
}

} // namespace zel::framework::test
