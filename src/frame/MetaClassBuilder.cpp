/*
 * Builds a framework meta class once from static tables and keeps it in a MetaClassHolder. Build
 * makes the class description with its tags and enumerations, then registers the class. It then
 * adds property meta objects in id order, adds the class attributes, registers the relations, and
 * finally sets an archetype store of default values merged with the ancestors' stores. The holder
 * owns the meta class, its properties and its attributes, while the meta class is handed raw
 * pointers to them. Tag lists become null-terminated tables of C-string pairs for the framework.
 */
#include "frame/MetaClassBuilder.h"

#include <algorithm>
#include <cstdio>

#include "core/Attributes.h"
#include "framework/Exceptions.h"
#include "framework/Property.h"
#include "framework/Validators.h"

namespace zel::kelvane {

using namespace zel::framework;

namespace {

// An unlisted type value falls through to "string".
const char* TypeName(PT type)
{
    switch (type) {
    case PT::String: return "string";
    case PT::U8: return "u8";
    case PT::U16: return "u16";
    case PT::U32: return "u32";
    case PT::S32: return "s32";
    case PT::Double: return "double";
    case PT::Bool: return "bool";
    case PT::Ip: return "ip";
    case PT::Handle: return "handle";
    case PT::Ipv6: return "ipv6";
    }
    return "string";
}

const char* NotifyName(Notify n)
{
    // Periodic and any unlisted value both map to "periodic". NotifyCode maps them to
    // NOTIFY_PERIODIC the same way.
    switch (n) {
    case Notify::None: return "none";
    case Notify::Instant: return "instant";
    case Notify::Periodic: break;
    }
    return "periodic";
}

int NotifyCode(Notify n)
{
    switch (n) {
    case Notify::None: return NOTIFY_NONE;
    case Notify::Instant: return NOTIFY_INSTANT;
    case Notify::Periodic: break;
    }
    return NOTIFY_PERIODIC;
}

std::string Occurs(int n)
{
    // For example, 3 gives "3".
    return n == UNBOUNDED ? "unbounded" : std::to_string(n);
}

const char* Bool(bool b)
{
    return b ? "true" : "false";
}

/// A null-ended table over a tag list, as the framework reads it.
std::vector<ConstStrPtrPair> TagTable(const TagList& tags)
{
    std::vector<ConstStrPtrPair> table;
    table.reserve(tags.size() + 1);
    // The table points into the strings of tags, so it is valid only while that list lives.
    for (const auto& [k, v] : tags)
        table.push_back({k.c_str(), v.c_str()});
    table.push_back({nullptr, nullptr});
    return table;
}

std::string Where(const ClassIdentity& who, const PropRow& row)
{
    return std::string(who.metaName) + "." + row.name;
}

/// A row's id, checked. Throws CZelLogicError for an id outside the class.
PropId IdOf(const ClassIdentity& who, PropId id, const char* name)
{
    // An id equal to the class id is refused, as is one 0x1000 or more past it. For example, with
    // class id 0x00120000, id 0x00120005 passes.
    if (id - who.id == 0 || id - who.id >= 0x1000)
        throw CZelLogicError("Property or relation id outside its class: " + std::string(who.metaName) + "." + name);
    return id;
}

template <class T>
std::shared_ptr<const PropValidatorImpl> MakeNumeric(const ValidatorRow& v)
{
    // The row's bounds are cast to the property's own type.
    return std::make_shared<NumericValidator<T>>(static_cast<T>(v.min), static_cast<T>(v.max));
}

std::shared_ptr<const PropValidatorImpl> MakeValidator(const ClassIdentity& cls, const PropRow& row)
{
    const ValidatorRow& v = row.validator;
    switch (v.kind) {
    case ValidatorRow::NONE:
        return nullptr;
    case ValidatorRow::REGEXP:
        // A pattern is allowed only on string properties.
        if (row.type != PT::String)
            throw CZelLogicError("A pattern validator needs a string property: " + Where(cls, row));
        return std::make_shared<RegExpValidator>(v.pattern, v.message ? v.message : "");
    case ValidatorRow::NUMERIC:
        switch (row.type) {
        case PT::U8: return MakeNumeric<uint8_t>(v);
        case PT::U16: return MakeNumeric<uint16_t>(v);
        case PT::U32:
        // Handles share the u32 range validator, as they share the u32 holder.
        case PT::Handle: return MakeNumeric<uint32_t>(v);
        case PT::S32: return MakeNumeric<int32_t>(v);
        case PT::Double: return MakeNumeric<double>(v);
        default: throw CZelLogicError("A range validator needs a numeric property: " + Where(cls, row));
        }
    }
    return nullptr;
}

/// The default holder of a property, its value parsed from the default text.
template <class T>
Property* MakeHolder(const ClassIdentity& cls, const PropRow& row, const CMetaProperty* meta)
{
    T value{};
    const std::string text = row.def ? row.def : "";
    bool parsed;
    if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>) {
        int64_t v = 0;
        const MetaEnumerationInfo* e = meta->GetEnumeration();
        // A u8 or u16 default is first tried as an enumeration member name, then as number text.
        if (e && e->FromText(text, v)) {
            value = static_cast<T>(v);
            parsed = true;
        } else {
            // Empty text keeps the zero from value-initialization.
            parsed = text.empty() || ValueText<T>::FromText(text, value);
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = text;
        parsed = true;
    } else {
        parsed = text.empty() || ValueText<T>::FromText(text, value);
    }
    if (!parsed)
        throw CZelLogicError("Bad default '" + text + "' of " + Where(cls, row));
    if (meta->GetMetaInfo().IsCollection()) {
        auto* list = new VectorProperty<T>(value, meta);
        // A list of a fixed number of elements starts with that many element defaults.
        if (row.minOccurs > 0 && row.minOccurs == row.maxOccurs)
            for (int i = 0; i < row.minOccurs; ++i)
                list->Add(value);
        return list;
    }
    if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>) {
        // A u8 or u16 property with an enumeration gets an enum holder, and any other gets a plain
        // one.
        if (meta->GetEnumeration())
            return new EnumProperty<T>(value, meta);
    }
    return new PropertyT<T>(value, meta);
}

Property* MakeDefaultHolder(const ClassIdentity& cls, const PropRow& row, const CMetaProperty* meta)
{
    switch (row.type) {
    case PT::String: return MakeHolder<std::string>(cls, row, meta);
    case PT::U8: return MakeHolder<uint8_t>(cls, row, meta);
    case PT::U16: return MakeHolder<uint16_t>(cls, row, meta);
    case PT::U32:
    case PT::Handle: return MakeHolder<uint32_t>(cls, row, meta);
    case PT::S32: return MakeHolder<int32_t>(cls, row, meta);
    case PT::Double: return MakeHolder<double>(cls, row, meta);
    case PT::Bool: return MakeHolder<bool>(cls, row, meta);
    case PT::Ip: return MakeHolder<common::CIpAddress>(cls, row, meta);
    case PT::Ipv6: return MakeHolder<common::CIpv6Address>(cls, row, meta);
    }
    // An unlisted type gives no holder.
    return nullptr;
}

} // namespace

std::string HexId(uint32_t id)
{
    char buf[16];
    // Eight upper-case hex digits are written, so 0x1A gives "0x0000001A".
    std::snprintf(buf, sizeof buf, "0x%08X", id);
    return buf;
}

TagList ClassTags(const ClassIdentity& who, const ClassRow& row)
{
    TagList tags;
    tags.emplace_back("profile", row.profile);
    // displayName is added only when the row sets it.
    if (row.displayName)
        tags.emplace_back("displayName", row.displayName);
    tags.emplace_back("name", who.metaName);
    tags.emplace_back("isReadOnly", "false");
    tags.emplace_back("isInternal", "false");
    tags.emplace_back("noSave", "false");
    tags.emplace_back("isSingleton", "false");
    tags.emplace_back("idlMapped", row.idlMapped);
    tags.emplace_back("canCreate", Bool(who.canCreate));
    tags.emplace_back("baseClass", who.baseClass);
    tags.emplace_back("id", HexId(who.id));
    // ilMapped is "root" only when idlMapped is exactly "kelvane".
    tags.emplace_back("ilMapped", std::string(row.idlMapped) == "kelvane" ? "root" : "na");
    return tags;
}

TagList PropertyTags(PropId id, const PropRow& row)
{
    return {
        {"category", row.category},
        {"collectionType", "vector"},
        {"displayName", row.displayName},
        {"name", row.name},
        {"minOccurs", Occurs(row.minOccurs)},
        {"format", row.format},
        {"default", row.def ? row.def : ""},
        {"isInternal", Bool(row.isInternal)},
        {"isDeprecated", "false"},
        {"isDataStream", "false"},
        {"noSave", Bool(row.isReadOnly)},
        {"isReadOnly", Bool(row.isReadOnly)},
        {"nullable", "false"},
        {"maxOccurs", Occurs(row.maxOccurs)},
        {"idlMapped", "true"},
        {"onModifyNotifyMode", NotifyName(row.notify)},
        {"type", TypeName(row.type)},
        {"id", HexId(id)},
        {"ilMapped", "true"},
    };
}

TagList RelationTags(PropId id, const RelationRow& row)
{
    // Parent-child relations get the framework's type name whatever typeName holds.
    const bool parentChild = row.typeId == RelationType::PARENT_CHILD;
    return {
        {"srcName", "none"},
        {"dstClassRef", row.dstClassRef},
        {"minOccurs", Occurs(row.minOccurs)},
        {"dstName", "none"},
        {"isInternal", "false"},
        {"embedDstInIlClass", "false"},
        {"allowDuplicate", "false"},
        {"embedSrcInIlClass", "false"},
        {"srcClassRef", row.srcClassRef},
        {"maxOccurs", Occurs(row.maxOccurs)},
        {"saveAtSource", "true"},
        {"type", parentChild ? std::string("framework.ParentChild") : std::string(row.typeName)},
        {"id", HexId(id)},
        {"name", row.name},
    };
}

namespace {

using SortedProps = std::vector<std::pair<PropId, const PropRow*>>;
using Attributes = std::vector<std::unique_ptr<AttributeType>>;

/// The class description, its tags and enumerations.
MetaClassInfo ClassInfo(const ClassIdentity& who, const ClassDef& def)
{
    MetaClassInfo info;
    info.id = who.id;
    info.name = who.metaName;
    // The temporary tag list and its table live to the end of this full expression, so the
    // pointers stay valid for the call.
    info.tagInfo.InitializeTagInfo(TagTable(ClassTags(who, def.cls)).data());
    for (const EnumRow& e : def.enums) {
        MetaEnumerationInfo& en = info.AddEnumeration(e.name);
        en.isBitFlag = e.bitFlag;
        std::vector<EnumNameValuePair> table(e.members.begin(), e.members.end());
        // Each member table ends in a null-name row before Fill reads it.
        table.push_back({nullptr, 0, nullptr});
        en.Fill(table.data());
    }
    return info;
}

/// The property rows in id order, whatever the table's order, their ids checked.
SortedProps SortedProperties(const ClassIdentity& who, const ClassDef& def)
{
    SortedProps props;
    // Ids are checked before anything is sorted, so a bad row throws before any property is made.
    for (const PropRow& row : def.props)
        props.emplace_back(IdOf(who, row.id, row.name), &row);
    // The stable sort keeps rows with the same id in table order. The pointers refer into
    // def.props, which must outlive the result.
    std::stable_sort(props.begin(), props.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return props;
}

/// The meta properties, added to the meta class in id order; the holder keeps them and their attributes.
void AddProperties(const ClassIdentity& who, const SortedProps& props, CMetaClass& metaClass,
                   std::vector<std::unique_ptr<CMetaProperty>>& properties, Attributes& attributes)
{
    for (const auto& [id, p] : props) {
        const PropRow& row = *p;
        MetaPropertyInfo pi;
        pi.id = id;
        pi.name = row.name;
        pi.typeCode = static_cast<int>(row.type);
        pi.typeName = TypeName(row.type);
        pi.isInternal = row.isInternal;
        pi.noSave = row.isReadOnly;
        pi.isReadOnly = row.isReadOnly;
        pi.minOccurs = row.minOccurs;
        pi.maxOccurs = row.maxOccurs;
        pi.onModifyNotifyMode = NotifyCode(row.notify);
        pi.tagInfo.InitializeTagInfo(TagTable(PropertyTags(id, row)).data());
        pi.validator.impl = MakeValidator(who, row);
        if (row.enumName) {
            // With no owning class set, the enumeration is looked up in this class.
            pi.enumClassId = row.enumClass ? row.enumClass : who.id;
            pi.enumName = row.enumName;
        }
        auto meta = std::make_unique<CMetaProperty>();
        meta->SetMetaInfo(pi);
        if (row.description) {
            attributes.push_back(std::make_unique<AttributePropertyDescription>(row.description));
            // The attribute is owned by the holder's vector, and the meta property keeps only its
            // pointer.
            meta->AddAttribute(attributes.back().get());
        }
        // The meta class gets the raw pointer, and ownership moves into properties.
        metaClass.AddProperty(meta.get());
        properties.push_back(std::move(meta));
    }
}

/// The class attributes, in their fixed order; the holder keeps them.
void AddClassAttributes(const ClassRow& cls, CMetaClass& metaClass, Attributes& attributes)
{
    auto add = [&metaClass, &attributes](std::unique_ptr<AttributeType> a) {
        // The pointer is taken before the move, so both sides refer to the same attribute.
        metaClass.AddAttribute(a.get());
        attributes.push_back(std::move(a));
    };
    if (cls.eventMessageDefaultTypes)
        add(std::make_unique<AttributeEventMessageProjectDefaultTypes>(cls.eventMessageDefaultTypes));
    if (cls.sequenceable)
        add(std::make_unique<core::AttributeSequenceable>(*cls.sequenceable));
    if (cls.requireApplyToIL)
        add(std::make_unique<core::AttributeRequireApplyToIL>(*cls.requireApplyToIL));
    if (cls.commandDescription)
        add(std::make_unique<AttributeCommandDescription>(cls.commandDescription));
    if (cls.commandCategory)
        add(std::make_unique<AttributeCommandCategory>(cls.commandCategory));
}

/// The declared relations, registered with the relation manager.
void RegisterRelations(const ClassIdentity& who, const ClassDef& def)
{
    for (const RelationRow& row : def.relations) {
        MetaRelationInfo ri;
        // Relation ids pass the same range check as property ids.
        ri.id = IdOf(who, row.id, row.name);
        ri.typeId = row.typeId;
        ri.srcClassId = row.srcClass;
        ri.dstClassId = row.dstClass;
        ri.minOccurs = row.minOccurs;
        ri.maxOccurs = row.maxOccurs;
        ri.name = row.name;
        ri.typeName = row.typeName;
        ri.tagInfo.InitializeTagInfo(TagTable(RelationTags(ri.id, row)).data());
        CRelationManager::Instance().RegisterRelation(ri);
    }
}

/// The archetype: the class's own defaults, then the ancestors', nearest first.
void SetArchetype(const ClassIdentity& who, const SortedProps& props, CMetaClass& metaClass)
{
    auto* store = new CowDataStore();
    // Each default holder is built against the meta property that AddProperties added under the
    // same id.
    for (const auto& [id, row] : props)
        store->AddProperty(MakeDefaultHolder(who, *row, metaClass.FindProperty(id)), false);
    // The class's own defaults go in first, then each ancestor's store is merged, nearest first.
    for (const CMetaClass* parent = metaClass.GetParent(); parent; parent = parent->GetParent())
        if (const CowDataStore* ancestor = parent->GetArchetypeDataStore())
            store->Merge(*ancestor);
    metaClass.SetArchetypeDataStore(store);
}

} // namespace

const CMetaClass& MetaClassHolder::Build(const ClassIdentity& who, const ClassDef& def, const CMetaClass& base,
                                         CMetaClass::CreateFn create, CMetaClass::DestroyFn destroy)
{
    // A second call returns the built class and ignores its arguments.
    if (m_metaClass)
        return *m_metaClass;
    // The enumeration owners' getters run only for their effect, before this class's meta class is
    // made.
    for (MetaClassGetter owner : def.enumOwners)
        owner();
    // Registered before its properties are added.
    m_metaClass = std::make_unique<CMetaClass>(ClassInfo(who, def), &base, create, destroy);
    CMetaClassManager::Instance().Register(*m_metaClass);
    const SortedProps props = SortedProperties(who, def);
    AddProperties(who, props, *m_metaClass, m_properties, m_attributes);
    AddClassAttributes(def.cls, *m_metaClass, m_attributes);
    RegisterRelations(who, def);
    // This runs last because it needs the added meta properties and the parent chain.
    SetArchetype(who, props, *m_metaClass);
    return *m_metaClass;
}

void MetaClassAccess::ThrowAbstract(const char* className)
{
    // This throws CZelLogicError naming the class.
    throw CZelLogicError(std::string("Trying to create an abstract class : ") + className);
}

} // namespace zel::kelvane
