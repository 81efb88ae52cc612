// One sweep over every registered class of the plug-in: the invariants that
// every class's tables must keep, whatever class lands next.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <set>

#include "MetaClassChain.h"
#include "control/ProtocolAdvertiseCommand.h"
#include "control/ProtocolEstablishCommand.h"
#include "control/ResultsClearRoutingCommand.h"
#include "control/WaitForRouterStateCommand.h"
#include "control/WaitForRoutingEventsCommand.h"
#include "core/MplsBindInfo.h"
#include "core/ProtocolConfig.h"
#include "core/VpnSiteInfo.h"
#include "core/WaitOnScriptablesCommand.h"
#include "frame/ClassList.h"
#include "frame/MetaClassBuilder.h"
#include "framework/Command.h"
#include "framework/Property.h"
#include "framework/Validators.h"
#include "model/AbstOspfStateSummary.h"
#include "model/AuthenticationParams.h"
#include "model/ChildObjectConfig.h"
#include "model/L2VpnSiteInfo.h"
#include "model/L3VpnSiteInfo.h"
#include "model/RouteParams.h"
#include "model/RouterConfig.h"
#include "model/RoutingResult.h"
#include "model/RoutingStateSummary.h"
#include "model/TeParams.h"
#include "model/VpnInfo.h"
#include "model/VpnInfo6Pe.h"
#include "model/VpnInfoPwe3.h"
#include "model/VpnInfoRfc2547.h"
#include "model/VpnInfoVpls.h"
#include "model/VpnSiteInfo6Pe.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "model/VpnSiteInfoVplsBgp.h"
#include "model/VpnSiteInfoVplsLdp.h"
#include "mpls/LabelBindingGlobalConfig.h"
#include "mpls/MplsBindIfCreateCommand.h"
#include "mpls/MplsIpv4BindIfCreateCommand.h"
#include "mpls/MplsIpv4BindInfo.h"
#include "mpls/MplsIpv4PrefixBindIfCreateCommand.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindIfCreateCommand.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsIpv6BindIfCreateCommand.h"
#include "mpls/MplsIpv6BindInfo.h"
#include "mpls/MplsIpv6PrefixBindIfCreateCommand.h"
#include "mpls/MplsIpv6PrefixBindInfo.h"
#include "mpls/MplsIpv6VpnBindIfCreateCommand.h"
#include "mpls/MplsIpv6VpnBindInfo.h"
#include "mpls/MplsManualBindIfCreateCommand.h"
#include "mpls/MplsRsvpTunnelBindIfCreateCommand.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"
#include "mpls/MplsStaticBindIfCreateCommand.h"
#include "mpls/MplsVcBindIfCreateCommand.h"
#include "mpls/MplsVcBindInfo.h"
#include "mpls/MplsVplsBindIfCreateCommand.h"
#include "mpls/MplsVplsBindInfo.h"
#include "mpls/UpdateMplsBindingsCommand.h"
#include "mpls/ViewMplsBindingsCommand.h"
#include "mpls/ViewMplsBindingsSummaryCommand.h"
#include "mpls/WaitForMplsBindingsCommand.h"
#include "routegen/FullMeshTopologyGenParams.h"
#include "routegen/GridTopologyGenParams.h"
#include "routegen/HubSpokeTopologyGenParams.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/Ipv6RouteGenParams.h"
#include "routegen/ProtocolRouteGenParams.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/RouteGenApplyCommand.h"
#include "routegen/RouteGenGetPrefixLengthDistCommand.h"
#include "routegen/RouteGenParams.h"
#include "routegen/RouteGenRouteAttrParams.h"
#include "routegen/RouteGenSetDefaultsCommand.h"
#include "routegen/TopologyGenParams.h"
#include "routegen/TreeTopologyGenParams.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

constexpr ClassId FIRST_ID = std::begin(CLASS_LIST)->id;
constexpr ClassId LAST_ID = std::prev(std::end(CLASS_LIST))->id;

std::vector<const CMetaClass*> PluginClasses()
{
    std::vector<const CMetaClass*> classes;
    for (const CMetaClass* c : CMetaClassManager::Instance().GetClasses())
        if (c->GetClassId() >= FIRST_ID && c->GetClassId() <= LAST_ID)
            classes.push_back(c);
    return classes;
}

const std::vector<std::string> CLASS_TAG_KEYS = {"profile", "name", "isReadOnly", "isInternal", "noSave",
                                                 "isSingleton", "idlMapped", "canCreate", "baseClass", "id",
                                                 "ilMapped"};
const std::vector<std::string> PROPERTY_TAG_KEYS = {
    "category", "collectionType", "displayName", "name", "minOccurs", "format", "default",
    "isInternal", "isDeprecated", "isDataStream", "noSave", "isReadOnly", "nullable", "maxOccurs",
    "idlMapped", "onModifyNotifyMode", "type", "id", "ilMapped"};

std::vector<std::string> Keys(const MetaInfo& info)
{
    std::vector<std::string> keys;
    for (const auto& [k, v] : info.GetTags())
        keys.push_back(k);
    return keys;
}

/// The default tag and the object's text name the same value.
bool SameValue(const CMetaProperty& meta, const std::string& def, const std::string& actual)
{
    if (def == actual)
        return true;
    const int type = meta.GetMetaInfo().typeCode;
    if (type == TYPE_DOUBLE) {
        double a = 0, b = 0;
        return ValueText<double>::FromText(def, a) && ValueText<double>::FromText(actual, b) && a == b;
    }
    uint64_t a = 0, b = 0;
    if (ValueText<uint64_t>::FromText(def, a) && ValueText<uint64_t>::FromText(actual, b))
        return a == b;
    if (type == TYPE_BOOL) {
        bool x = false, y = false;
        return ValueText<bool>::FromText(def, x) && ValueText<bool>::FromText(actual, y) && x == y;
    }
    if (type == TYPE_IP || type == TYPE_IPV6) {
        common::CIpv6Address x, y;
        common::CIpAddress p, q;
        if (type == TYPE_IP)
            return p.CopyFromString(def) && q.CopyFromString(actual) && p == q;
        return x.CopyFromString(def) && y.CopyFromString(actual) && x == y;
    }
    return def.empty() && (actual == "0" || actual == "false");
}

/// The baseClass tag that names `parent`: a plug-in class by its meta name,
/// a platform class with its library's prefix.
std::string BaseTagOf(const CMetaClass& parent)
{
    const ClassId id = parent.GetClassId();
    if (id >= FIRST_ID && id <= LAST_ID)
        return parent.GetName();
    return ((id >> 24) == 0x01 ? "core." : "framework.") + parent.GetName();
}

} // namespace

// The class list is the one source of the class ids: every class it marks
// built is registered under its meta name with the real parent as its base,
// every class it marks not built is absent, and nothing outside it registers.
TEST(MetaClassSweep, ClassListMatchesTheRegisteredClasses)
{
    EXPECT_EQ(std::size(CLASS_LIST), 64u);
    size_t built = 0;
    for (const ListedClass& listed : CLASS_LIST) {
        SCOPED_TRACE(listed.metaName);
        const CMetaClass* c = CMetaClassManager::Instance().GetClass(listed.id);
        if (listed.state == ClassState::NOT_BUILT) {
            EXPECT_EQ(c, nullptr) << "registered: drop its NOT_BUILT mark";
            continue;
        }
        ++built;
        ASSERT_NE(c, nullptr) << "listed class not registered";
        EXPECT_EQ(c->GetName(), listed.metaName);
        EXPECT_EQ(c->GetMetaInfo().tagInfo.GetTag("baseClass"), listed.baseClass);
        ASSERT_NE(c->GetParent(), nullptr);
        EXPECT_EQ(BaseTagOf(*c->GetParent()), listed.baseClass);
    }
    EXPECT_GT(built, 0u);
    for (const CMetaClass* c : PluginClasses())
        EXPECT_NE(FindListedClass(c->GetClassId()), nullptr) << c->GetName() << " is not in the class list";
}

namespace {

#define KELVANE_CLASS_TYPE_(id, meta, base, state) KELVANE_CLASS_TYPE_##state##_(meta)
#define KELVANE_CLASS_TYPE_BUILT_(meta) C##meta,
#define KELVANE_CLASS_TYPE_NOT_BUILT_(meta)
/// The C++ classes of the class list's built rows and the host's classes they derive from.
using ClassAndBaseTypes =
    zel::test::ClassTypes<KELVANE_CLASS_LIST(KELVANE_CLASS_TYPE_) CScriptable, CCommand, CCreatorCommand, CResult,
                          core::CProtocolConfig, core::CBindInfo, core::CMplsBindInfo, core::CVpnSiteInfo,
                          core::CWaitCommand, core::CWaitOnScriptablesCommand>;
#undef KELVANE_CLASS_TYPE_NOT_BUILT_
#undef KELVANE_CLASS_TYPE_BUILT_
#undef KELVANE_CLASS_TYPE_

/// The check of each built class of the class list, against every class of `Listed`.
template <class... Listed>
void ExpectListedClassesFollowCppBases(zel::test::ClassTypes<Listed...>)
{
#define KELVANE_CHECK_CLASS_(id, meta, base, state) KELVANE_CHECK_CLASS_##state##_(meta)
#define KELVANE_CHECK_CLASS_BUILT_(meta) zel::test::ExpectMetaChainFollowsCppBases<C##meta, Listed...>();
#define KELVANE_CHECK_CLASS_NOT_BUILT_(meta)
    KELVANE_CLASS_LIST(KELVANE_CHECK_CLASS_)
#undef KELVANE_CHECK_CLASS_NOT_BUILT_
#undef KELVANE_CHECK_CLASS_BUILT_
#undef KELVANE_CHECK_CLASS_
}

} // namespace

// Catches a class whose meta class names another parent than its C++ base
// (the base given to KELVANE_DEFINE_META_CLASS is not the one the class
// derives from): an IsTypeOf check then passes for a class the object is
// not, and the static_cast after it is wrong, or refuses a class it is.
TEST(MetaClassSweep, EveryMetaClassFollowsItsCppBases)
{
    ExpectListedClassesFollowCppBases(ClassAndBaseTypes());
}

TEST(MetaClassSweep, EveryPluginClassKeepsTheInvariants)
{
    std::set<ClassId> seen;
    for (const CMetaClass* c : PluginClasses()) {
        SCOPED_TRACE(c->GetName());
        const ClassId id = c->GetClassId();
        const MetaInfo& tags = c->GetMetaInfo().tagInfo;
        EXPECT_EQ(id % 0x1000, 0u);
        EXPECT_TRUE(seen.insert(id).second);
        EXPECT_EQ(tags.GetTag("id"), HexId(id));
        EXPECT_EQ(tags.GetTag("name"), c->GetName());
        std::vector<std::string> keys = Keys(tags);
        std::erase(keys, "displayName");
        EXPECT_EQ(keys, CLASS_TAG_KEYS);
        EXPECT_EQ(tags.GetTag("ilMapped"), tags.GetTag("idlMapped") == "kelvane" ? "root" : "na");

        // The indexes of the class's relations and properties together leave no gaps.
        std::vector<uint32_t> indexes;
        for (const MetaRelationInfo& r : CRelationManager::Instance().GetRelations())
            if (r.id > id && r.id < id + 0x1000)
                indexes.push_back(r.id - id);
        for (const CMetaProperty* p : c->GetProperties()) {
            indexes.push_back(p->GetPropertyId() - id);
            EXPECT_EQ(Keys(p->GetMetaInfo().tagInfo), PROPERTY_TAG_KEYS) << p->GetName();
            EXPECT_EQ(p->GetMetaInfo().tagInfo.GetTag("id"), HexId(p->GetPropertyId()));
            EXPECT_EQ(p->GetMetaInfo().tagInfo.GetTag("name"), p->GetName());
        }
        std::sort(indexes.begin(), indexes.end());
        for (size_t i = 1; i < indexes.size(); ++i)
            EXPECT_EQ(indexes[i], indexes[i - 1] + 1) << "gap before index " << indexes[i];

        if (tags.GetTag("canCreate") == "false") {
            try {
                c->Create();
                ADD_FAILURE() << "abstract class created";
            } catch (const CZelLogicError& e) {
                EXPECT_EQ(std::string(e.what()), "Trying to create an abstract class : C" + c->GetName());
            }
            continue;
        }
        CScriptable* object = CScriptableCreator().Create(id, nullptr, false);
        for (const CMetaProperty* p : c->GetProperties()) {
            if (p->GetMetaInfo().IsCollection())
                continue;
            std::string text;
            object->Get(p->GetPropertyId(), text);
            EXPECT_TRUE(SameValue(*p, p->GetMetaInfo().tagInfo.GetTag("default"), text))
                << p->GetName() << ": default '" << p->GetMetaInfo().tagInfo.GetTag("default") << "', object '" << text << "'";
        }
        object->MarkDelete();
        CScriptable::PurgeDeleted();
    }
}

// Catches a pattern of the plug-in that no longer compiles, or means
// something else, under the linear-time matcher of the validators (no
// backreferences or lookaround): each is checked against the whole-value
// match of the ECMAScript grammar it was written for, over route
// distinguisher and target shapes. A value of 50,000 characters, which
// overflowed the stack of a recursive matcher, is rejected with the
// validator's message.
TEST(MetaClassSweep, EveryPatternMatchesTheWholeValueInLinearTime)
{
    const std::vector<std::string> samples = {
        "", "100:1", "10.1.1.1:7", "1.2.3.4:0", "1234.1.1.1:7", "1.1.1:7", "100", ":1", "100:", "a:1", "100:1 ",
        " 100:1", "100:1\n", "100:1,200:2", "100:1 , 10.0.0.1:5", "100:1,", "100:1,,200:2", "100:1;200:2",
        "65535:4294967295", "1.1.1.1:1:1", "0:0", "100:1x", "x100:1", "999.999.999.999:1"};
    const std::string longValue(50000, '1');
    size_t patterned = 0;
    for (const CMetaClass* c : PluginClasses()) {
        CScriptable* object = nullptr;
        if (c->GetMetaInfo().tagInfo.GetTag("canCreate") != "false")
            object = CScriptableCreator().Create(c->GetClassId(), nullptr, false);
        for (const CMetaProperty* p : c->GetProperties()) {
            const auto* validator = dynamic_cast<const RegExpValidator*>(p->GetValidator());
            if (!validator)
                continue;
            ++patterned;
            SCOPED_TRACE(c->GetName() + "." + p->GetName() + " " + validator->GetPattern());
            const std::regex ecma(validator->GetPattern(), std::regex::ECMAScript);
            for (const std::string& sample : samples) {
                std::string message;
                EXPECT_EQ(validator->IsValid(sample, p->GetName(), message), std::regex_match(sample, ecma)) << "'" << sample << "'";
            }
            std::string message;
            EXPECT_FALSE(validator->IsValid(longValue, p->GetName(), message));
            EXPECT_EQ(message, validator->GetMessage());
            if (!object)
                continue;
            try {
                object->Set(p->GetPropertyId(), longValue);
                ADD_FAILURE() << "a 50,000-character value was accepted";
            } catch (const CZelInvalidArgument& e) {
                EXPECT_EQ(std::string(e.what()), validator->GetMessage());
            }
        }
        if (object) {
            object->MarkDelete();
            CScriptable::PurgeDeleted();
        }
    }
    EXPECT_GE(patterned, 12u);
}

namespace {

/// What a sweep sets a property on: an object of the property's class, or
/// of a plug-in class derived from it when the class is abstract, or else
/// a copy of the class's default holder (a base that only other plug-ins
/// derive from).
class PropertyTarget {
public:
    PropertyTarget(const CMetaClass& owner, const CMetaProperty& meta) : m_meta(meta)
    {
        for (const CMetaClass* c : PluginClasses()) {
            if (c->IsTypeOf(owner.GetClassId()) && c->GetMetaInfo().tagInfo.GetTag("canCreate") != "false") {
                m_object = CScriptableCreator().Create(c->GetClassId(), nullptr, false);
                return;
            }
        }
        m_holder = owner.GetArchetypeDataStore()->GetProperty(meta.GetPropertyId())->Clone();
    }
    ~PropertyTarget()
    {
        if (!m_object)
            return;
        m_object->MarkDelete();
        CScriptable::PurgeDeleted();
    }
    PropertyTarget(const PropertyTarget&) = delete;
    PropertyTarget& operator=(const PropertyTarget&) = delete;

    void SetText(const std::string& text)
    {
        if (m_object)
            m_object->Set(m_meta.GetPropertyId(), text);
        else
            m_holder->FromString(text);
    }
    /// A set at the property's own width, not through a text.
    template <class T> void SetValue(T value)
    {
        if (m_object)
            m_object->Set(m_meta.GetPropertyId(), value);
        else
            dynamic_cast<PropertyT<T>&>(*m_holder).Set(value);
    }
    std::string Text() const
    {
        std::string text;
        if (m_object)
            m_object->Get(m_meta.GetPropertyId(), text);
        else
            text = m_holder->ToString();
        return text;
    }

private:
    const CMetaProperty& m_meta;
    CScriptable* m_object = nullptr;
    std::unique_ptr<Property> m_holder;
};

struct PluginProperty {
    const CMetaClass* owner;
    const CMetaProperty* meta;
};

template <class Keep> std::vector<PluginProperty> PluginProperties(Keep keep)
{
    std::vector<PluginProperty> found;
    for (const CMetaClass* c : PluginClasses())
        for (const CMetaProperty* p : c->GetProperties())
            if (keep(*p))
                found.push_back({c, p});
    return found;
}

enum class EnumSet { MemberByName, MemberByNumber, MemberByValue, NonMemberNumber, NonMemberValue, BadName };

struct EnumCase {
    PluginProperty property;
    EnumSet set;
};

std::vector<EnumCase> EnumCases()
{
    std::vector<EnumCase> cases;
    for (const PluginProperty& p : PluginProperties([](const CMetaProperty& m) { return m.GetEnumeration(); }))
        for (EnumSet set : {EnumSet::MemberByName, EnumSet::MemberByNumber, EnumSet::MemberByValue,
                            EnumSet::NonMemberNumber, EnumSet::NonMemberValue, EnumSet::BadName})
            cases.push_back({p, set});
    return cases;
}

std::string EnumCaseName(const EnumCase& c)
{
    static const char* const SETS[] = {"MemberByName",    "MemberByNumber", "MemberByValue",
                                       "NonMemberNumber", "NonMemberValue", "BadName"};
    return c.property.owner->GetName() + "_" + c.property.meta->GetName() + "_" + SETS[static_cast<int>(c.set)];
}

void PrintTo(const EnumCase& c, std::ostream* os) { *os << EnumCaseName(c); }

/// A number that the enumeration does not name: past its largest member, or
/// for a bit set the lowest bit that no member has.
int64_t NonMember(const MetaEnumerationInfo& e)
{
    int64_t largest = 0;
    int64_t bits = 0;
    for (const auto& [name, value] : e.members) {
        largest = std::max<int64_t>(largest, value);
        bits |= value;
    }
    if (!e.isBitFlag)
        return largest + 1;
    int64_t bit = 1;
    while (bits & bit)
        bit <<= 1;
    return bit;
}

class EnumPropertySweep : public ::testing::TestWithParam<EnumCase> {};

} // namespace

// Catches an enumeration property that stores a number its enumeration does
// not name (the daemons' name maps then fail a later apply half-way) or a
// name it lacks, and a refusal that changes the value or does not say which
// property and enumeration refused. Every enumeration property of the
// plug-in is a row, found from the meta classes.
TEST_P(EnumPropertySweep, TakesMembersOnly)
{
    const EnumCase& c = GetParam();
    const CMetaProperty& meta = *c.property.meta;
    const MetaEnumerationInfo& e = *meta.GetEnumeration();
    const int typeCode = meta.GetMetaInfo().typeCode;
    ASSERT_TRUE(typeCode == TYPE_U8 || typeCode == TYPE_U16) << "a new width: extend SetValue below";
    PropertyTarget target(*c.property.owner, meta);
    const std::string before = target.Text();
    // A member other than the value held, so that taking it shows.
    auto member = e.members.back();
    for (const auto& m : e.members)
        if (m.first != before)
            member = m;
    auto setValue = [&](int64_t v) {
        if (typeCode == TYPE_U8)
            target.SetValue(static_cast<uint8_t>(v));
        else
            target.SetValue(static_cast<uint16_t>(v));
    };

    switch (c.set) {
    case EnumSet::MemberByName: target.SetText(member.first); break;
    case EnumSet::MemberByNumber: target.SetText(std::to_string(member.second)); break;
    case EnumSet::MemberByValue: setValue(member.second); break;
    case EnumSet::NonMemberNumber:
    case EnumSet::NonMemberValue:
    case EnumSet::BadName:
        try {
            if (c.set == EnumSet::NonMemberNumber)
                target.SetText(std::to_string(NonMember(e)));
            else if (c.set == EnumSet::NonMemberValue)
                setValue(NonMember(e));
            else
                target.SetText("NO_SUCH_MEMBER");
            ADD_FAILURE() << "taken: " << target.Text();
        } catch (const CZelInvalidArgument& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find("property " + meta.GetName()), std::string::npos) << what;
            EXPECT_NE(what.find("enumeration " + e.name), std::string::npos) << what;
        }
        EXPECT_EQ(target.Text(), before);
        return;
    }
    EXPECT_EQ(target.Text(), member.first);
}

INSTANTIATE_TEST_SUITE_P(EveryEnumerationProperty, EnumPropertySweep, ::testing::ValuesIn(EnumCases()),
                         [](const auto& info) { return EnumCaseName(info.param); });

// Catches a discovery above that finds next to nothing: the plug-in's
// classes carry at least twelve enumeration properties.
TEST(MetaClassSweep, FindsTheEnumerationProperties)
{
    EXPECT_GE(PluginProperties([](const CMetaProperty& m) { return m.GetEnumeration(); }).size(), 12u);
}

namespace {

/// A text out of the validator's range, or nothing for a range that spans its type.
template <class T> std::optional<std::string> OutOfRange(const PropValidatorImpl* validator)
{
    const auto* range = dynamic_cast<const NumericValidator<T>*>(validator);
    if (!range)
        return std::nullopt;
    if (range->GetMin() > std::numeric_limits<T>::lowest())
        return ValueText<T>::ToText(static_cast<T>(range->GetMin() - 1));
    if (range->GetMax() < std::numeric_limits<T>::max())
        return ValueText<T>::ToText(static_cast<T>(range->GetMax() + 1));
    return std::nullopt;
}

} // namespace

// Catches a range refusal that gives the value and the range but not the
// property it was set on: every range validator of the plug-in is tried
// with a value just outside it.
TEST(MetaClassSweep, EveryRangeRefusalNamesTheProperty)
{
    size_t tried = 0;
    for (const PluginProperty& p : PluginProperties([](const CMetaProperty& m) { return m.GetValidator(); })) {
        const PropValidatorImpl* validator = p.meta->GetValidator();
        std::optional<std::string> text = OutOfRange<uint8_t>(validator);
        for (auto other : {OutOfRange<uint16_t>, OutOfRange<uint32_t>, OutOfRange<int32_t>, OutOfRange<double>})
            if (!text)
                text = other(validator);
        if (!text)
            continue;
        SCOPED_TRACE(p.owner->GetName() + "." + p.meta->GetName() + " = " + *text);
        ++tried;
        PropertyTarget target(*p.owner, *p.meta);
        try {
            target.SetText(*text);
            ADD_FAILURE() << "taken";
        } catch (const CZelInvalidArgument& error) {
            EXPECT_THAT(error.what(), ::testing::EndsWith(" for property " + p.meta->GetName()));
        }
    }
    EXPECT_GE(tried, 10u);
}

} // namespace zel::kelvane::test
