#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/MetaInfo.h"

namespace zel::kelvane {

/// Property types, with their framework type codes.
enum class PT : int {
    String = framework::TYPE_STRING,
    U8 = framework::TYPE_U8,
    U16 = framework::TYPE_U16,
    U32 = framework::TYPE_U32,
    S32 = framework::TYPE_S32,
    Double = framework::TYPE_DOUBLE,
    Bool = framework::TYPE_BOOL,
    Ip = framework::TYPE_IP,
    Handle = framework::TYPE_HANDLE,
    Ipv6 = framework::TYPE_IPV6,
};

enum class Notify { Periodic, None, Instant };

constexpr int UNBOUNDED = -1;

struct ValidatorRow {
    enum Kind { NONE, NUMERIC, REGEXP } kind = NONE;
    double min = 0;
    double max = 0;
    const char* pattern = nullptr;
    const char* message = nullptr;
};
constexpr ValidatorRow Range(double min, double max) { return {ValidatorRow::NUMERIC, min, max, nullptr, nullptr}; }
constexpr ValidatorRow Pattern(const char* pattern, const char* message)
{
    return {ValidatorRow::REGEXP, 0, 0, pattern, message};
}

/// One property. Fields left out take the common values. `id` is the
/// property's named constant (CLASS_ID plus its index).
struct PropRow {
    framework::PropId id;
    const char* name;
    PT type;
    const char* def = "";
    const char* category = "config";
    const char* displayName = "";
    ValidatorRow validator = {};
    framework::ClassId enumClass = 0;
    const char* enumName = nullptr;
    int minOccurs = 1;
    int maxOccurs = 1;
    const char* format = "number";
    bool isInternal = false;
    bool isReadOnly = false; ///< noSave follows it
    Notify notify = Notify::Periodic;
    const char* description = nullptr; ///< a PropertyDescription attribute
};

struct EnumRow {
    const char* name;
    std::span<const framework::EnumNameValuePair> members; ///< without the null end
    bool bitFlag = false;
};
/// The row of an enumeration declared with KELVANE_ENUM in `SCOPE`; a third
/// argument `BIT_FLAG` marks it as a bit set.
#define KELVANE_ENUM_ROW(SCOPE, ENUM, ...)                                                                             \
    ::zel::kelvane::EnumRow { SCOPE::ENUM##_NAME, SCOPE::ENUM##_MEMBERS __VA_OPT__(, ) __VA_ARGS__ }
constexpr bool BIT_FLAG = true;

struct RelationRow {
    framework::PropId id; ///< its named constant (CLASS_ID plus its index)
    uint32_t typeId;
    const char* typeName; ///< "ParentChild" or the registered name
    framework::ClassId srcClass;
    const char* srcClassRef;
    framework::ClassId dstClass;
    const char* dstClassRef;
    const char* name;
    int minOccurs = 0;
    int maxOccurs = UNBOUNDED;
};

/// A class's own tags and attributes. Its id, meta name and (for a listed
/// class) baseClass tag come from the class itself and the class list; its
/// canCreate tag from the definition macro.
struct ClassRow {
    const char* baseClass = nullptr; ///< only for a class outside the class list
    const char* profile = "kelvane";
    const char* idlMapped = "kelvane";
    const char* displayName = nullptr;
    // Class attributes, commands only.
    const char* eventMessageDefaultTypes = nullptr;
    /// Attached, with the value given, only where set.
    std::optional<bool> sequenceable = {};
    std::optional<bool> requireApplyToIL = {};
    const char* commandDescription = nullptr;
    const char* commandCategory = nullptr;
};

using MetaClassGetter = const framework::CMetaClass& (*)();

/// A class's own tables.
struct ClassDef {
    ClassRow cls = {};
    std::span<const EnumRow> enums = {};
    std::span<const PropRow> props = {};
    std::span<const RelationRow> relations = {};
    /// Classes whose enumerations the properties name, built first.
    std::span<const MetaClassGetter> enumOwners = {};
};

/// What a class says of itself beside its tables.
struct ClassIdentity {
    framework::ClassId id;
    const char* metaName;
    const char* baseClass;
    bool canCreate;
};

constexpr bool SameText(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// Written without pointer tests on the class list's rows: GCC does not
// evaluate those at compile time under UBSan.

/// The baseClass tag of a class: its class-list row's, else its own table's.
constexpr const char* BaseClassTag(framework::ClassId id, const ClassRow& row)
{
    const int listed = ListedClassIndex(id);
    return listed < 0 ? row.baseClass : CLASS_LIST[listed].baseClass;
}

/// True when the class has a baseClass tag, and the class list (for a listed
/// id) names the class's own meta name and whatever base its table repeats.
constexpr bool AgreesWithClass(framework::ClassId id, const char* metaName, const ClassRow& row)
{
    for (const ListedClass& c : CLASS_LIST)
        if (c.id == id)
            return SameText(c.metaName, metaName) && (!row.baseClass || SameText(row.baseClass, c.baseClass));
    return row.baseClass != nullptr;
}

using TagList = std::vector<std::pair<std::string, std::string>>;

/// The tag tables the builder hands to the framework, in their order.
TagList ClassTags(const ClassIdentity& who, const ClassRow& row);
TagList PropertyTags(framework::PropId id, const PropRow& row);
TagList RelationTags(framework::PropId id, const RelationRow& row);
/// "0x" and eight upper-case hexadecimal digits.
std::string HexId(uint32_t id);

/// The static meta objects of one class: its meta class, meta properties,
/// attributes and archetype, built once from its tables. Exported with
/// MetaClassAccess: the definition macros expand in per-protocol plug-ins too.
class KELVANE_EXPORT MetaClassHolder {
public:
    const framework::CMetaClass& Build(const ClassIdentity& who, const ClassDef& def,
                                       const framework::CMetaClass& base, framework::CMetaClass::CreateFn create,
                                       framework::CMetaClass::DestroyFn destroy);

private:
    std::unique_ptr<framework::CMetaClass> m_metaClass;
    std::vector<std::unique_ptr<framework::CMetaProperty>> m_properties;
    std::vector<std::unique_ptr<framework::AttributeType>> m_attributes;
};

struct KELVANE_EXPORT MetaClassAccess {
    template <class T>
    static framework::CScriptable* Create()
    {
        return new T();
    }
    [[noreturn]] static void ThrowAbstract(const char* className);
};

} // namespace zel::kelvane

#define KELVANE_DEFINE_META_CLASS_COMMON(CX, CBASE, DEF, CAN_CREATE)                                                   \
    static_assert(::zel::kelvane::AgreesWithClass(CX::CLASS_ID, CX::META_NAME, (DEF).cls),                             \
                  "the class table of " #CX " disagrees with its class id, meta name or the class list");             \
    const ::zel::framework::CMetaClass& CX::GetMetaClassStatic()                                                       \
    {                                                                                                                  \
        static const ::zel::framework::CMetaClass& meta = InitStaticMetaClass();                                       \
        return meta;                                                                                                   \
    }                                                                                                                  \
    const ::zel::framework::CMetaClass& CX::InitStaticMetaClass()                                                      \
    {                                                                                                                  \
        static ::zel::kelvane::MetaClassHolder holder;                                                                 \
        return holder.Build({CX::CLASS_ID, CX::META_NAME, ::zel::kelvane::BaseClassTag(CX::CLASS_ID, (DEF).cls),       \
                             CAN_CREATE},                                                                              \
                            (DEF), CBASE::GetMetaClassStatic(), &CX::Create, &CX::Destroy);                            \
    }                                                                                                                  \
    const ::zel::framework::CMetaClass& CX::GetMetaClass() const { return GetMetaClassStatic(); }                      \
    bool CX::IsSingleton() const { return false; }                                                                     \
    namespace {                                                                                                        \
    [[maybe_unused]] const ::zel::framework::CMetaClass& s_metaClassAtLoad_##CX = CX::GetMetaClassStatic();            \
    }

/// Defines the generated members of a creatable class from its tables.
#define KELVANE_DEFINE_META_CLASS(CX, CBASE, DEF)                                                                      \
    KELVANE_DEFINE_META_CLASS_COMMON(CX, CBASE, DEF, true)                                                             \
    ::zel::framework::CScriptable* CX::Create() { return ::zel::kelvane::MetaClassAccess::Create<CX>(); }              \
    void CX::Destroy(::zel::framework::CScriptable* object) { delete object; }

/// Defines the generated members of an abstract class: its create function throws.
#define KELVANE_DEFINE_ABSTRACT_META_CLASS(CX, CBASE, DEF)                                                             \
    KELVANE_DEFINE_META_CLASS_COMMON(CX, CBASE, DEF, false)                                                            \
    ::zel::framework::CScriptable* CX::Create() { ::zel::kelvane::MetaClassAccess::ThrowAbstract(#CX); }               \
    void CX::Destroy(::zel::framework::CScriptable*) {}
