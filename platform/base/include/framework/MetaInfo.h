#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Types.h"

namespace zel::framework {

/// One {key, value} pair of a tag table; a table ends with {nullptr, nullptr}.
struct ConstStrPtrPair {
    const char* key;
    const char* value;
};

/// An ordered tag set.
class MetaInfo {
public:
    /// Appends the pairs of a null-ended table, in table order.
    void InitializeTagInfo(const ConstStrPtrPair* table);
    void AddTag(const std::string& key, const std::string& value) { m_tags.emplace_back(key, value); }
    /// The value of a tag, or nullptr.
    const std::string* FindTag(const std::string& key) const;
    std::string GetTag(const std::string& key, const std::string& fallback = {}) const;
    const std::vector<std::pair<std::string, std::string>>& GetTags() const { return m_tags; }

private:
    std::vector<std::pair<std::string, std::string>> m_tags;
};

/// One member of an enumeration table; a table ends with a null name.
struct EnumNameValuePair {
    const char* name;
    int32_t value;
    const char* description;
};

struct MetaEnumerationInfo {
    std::string name;
    bool isBitFlag = false;
    std::vector<std::pair<std::string, int32_t>> members;

    /// Appends the members of a null-ended table.
    void Fill(const EnumNameValuePair* table);
    const std::string* FindName(int32_t value) const;
    bool FindValue(const std::string& name, int32_t& value) const;
    /// The text of a value: a member name, names joined by '|' for a bit
    /// flag, or the number when no member matches.
    std::string ToText(int64_t value) const;
    bool FromText(const std::string& text, int64_t& value) const;
    /// True for a member's value and, for a bit flag, for a set of member bits.
    bool IsMember(int64_t value) const;
};

struct MetaClassInfo {
    ClassId id = 0;
    std::string name;
    std::string description;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    std::vector<MetaEnumerationInfo> enumerations;
    MetaInfo tagInfo;

    MetaEnumerationInfo& AddEnumeration(const std::string& enumName);
    const MetaEnumerationInfo* FindEnumeration(const std::string& enumName) const;
};

/// Checks a value before it is stored. Typed checks derive from TypedValidator.
class PropValidatorImpl {
public:
    virtual ~PropValidatorImpl() = default;
};

template <class T>
class TypedValidator : public PropValidatorImpl {
public:
    /// False, with the reason in `message`, for a value that must not be
    /// stored in the property named `property`; the reason names the property.
    virtual bool IsValid(const T& value, const std::string& property, std::string& message) const = 0;
};

/// The validator slot of a property description.
struct PropValidator {
    std::shared_ptr<const PropValidatorImpl> impl;
};

enum PropTypeCode : int {
    TYPE_STRING = 0,
    TYPE_U8 = 1,
    TYPE_U16 = 3,
    TYPE_U32 = 4,
    TYPE_S32 = 9,
    TYPE_DOUBLE = 11,
    TYPE_BOOL = 12,
    TYPE_IP = 15,
    TYPE_HANDLE = 17,
    TYPE_IPV6 = 18,
};

enum NotifyModeCode : int { NOTIFY_NONE = 0, NOTIFY_INSTANT = 1, NOTIFY_PERIODIC = 3 };

struct MetaPropertyInfo {
    PropId id = 0;
    std::string name;
    std::string typeName;
    int typeCode = TYPE_STRING;
    std::string description;
    bool isInternal = false;
    bool isDeprecated = false;
    bool isDataStream = false;
    bool noSave = false;
    bool isReadOnly = false;
    bool nullable = false;
    int minOccurs = 1;
    int maxOccurs = 1; ///< -1 for unbounded
    int onModifyNotifyMode = NOTIFY_PERIODIC;
    MetaInfo tagInfo;
    ClassId enumClassId = 0;
    std::string enumName;
    PropValidator validator;

    bool IsCollection() const { return maxOccurs != 1; }
};

struct MetaRelationInfo {
    uint32_t id = 0;
    uint32_t typeId = RelationType::PARENT_CHILD;
    ClassId srcClassId = 0;
    ClassId dstClassId = 0;
    int minOccurs = 0;
    int maxOccurs = -1;
    std::string name;
    std::string typeName;
    std::string description;
    bool flag1 = false;
    bool flag2 = true;
    bool flag3 = false;
    MetaInfo tagInfo;
};

/// A class or property attribute: a type id, a name and a value.
class AttributeType {
public:
    AttributeType(uint32_t typeId, const char* name) : m_typeId(typeId), m_name(name) {}
    virtual ~AttributeType() = default;
    uint32_t GetTypeId() const { return m_typeId; }
    const char* GetName() const { return m_name; }
    virtual std::string GetValueAsString() const = 0;

private:
    uint32_t m_typeId;
    const char* m_name;
};

class AttributeText : public AttributeType {
public:
    AttributeText(uint32_t typeId, const char* name, const char* value) : AttributeType(typeId, name), m_value(value) {}
    const char* GetValue() const { return m_value; }
    std::string GetValueAsString() const override { return m_value ? m_value : ""; }

private:
    const char* m_value;
};

class AttributeFlag : public AttributeType {
public:
    AttributeFlag(uint32_t typeId, const char* name, bool value) : AttributeType(typeId, name), m_value(value) {}
    bool GetValue() const { return m_value; }
    std::string GetValueAsString() const override { return m_value ? "true" : "false"; }

private:
    bool m_value;
};

class AttributePropertyDescription : public AttributeText {
public:
    static constexpr uint32_t TYPE_ID = 5;
    explicit AttributePropertyDescription(const char* text) : AttributeText(TYPE_ID, "PropertyDescription", text) {}
};

class AttributeEventMessageProjectDefaultTypes : public AttributeText {
public:
    static constexpr uint32_t TYPE_ID = 10;
    explicit AttributeEventMessageProjectDefaultTypes(const char* type)
        : AttributeText(TYPE_ID, "EventMessageProjectDefaultTypes", type) {}
};

class AttributeCommandDescription : public AttributeText {
public:
    static constexpr uint32_t TYPE_ID = 3;
    explicit AttributeCommandDescription(const char* text) : AttributeText(TYPE_ID, "CommandDescription", text) {}
};

class AttributeCommandCategory : public AttributeText {
public:
    static constexpr uint32_t TYPE_ID = 4;
    explicit AttributeCommandCategory(const char* text) : AttributeText(TYPE_ID, "CommandCategory", text) {}
};

} // namespace zel::framework
