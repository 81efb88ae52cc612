#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/MetaClass.h"
#include "framework/ValueText.h"

namespace zel::framework {

class CScriptable;
class CowDataStore;
template <class T> class PropertyT;

/// Tells an object that one of its properties changed (on-modified delegates, dirty flag).
void NotifyPropertyModified(CScriptable* owner, PropId id);

/// A property value held in a data store.
class Property {
public:
    explicit Property(const CMetaProperty* meta) : m_meta(meta) {}
    virtual ~Property() = default;

    const CMetaProperty& GetMetaProperty() const { return *m_meta; }
    PropId GetPropertyId() const { return m_meta->GetPropertyId(); }

    virtual std::unique_ptr<Property> Clone() const = 0;
    /// The value as text, in the property's format.
    virtual std::string ToString() const = 0;
    /// Sets the value from text; throws CZelInvalidArgument for text that is
    /// not a value of the type or that the validator rejects.
    virtual void FromString(const std::string& text) = 0;
    virtual bool IsCollection() const { return false; }

private:
    // The stand-in's own working: how its objects read a value without a
    // cast down the holder classes.
    friend class CScriptable;
    /// This holder as a single value of type T (a PropertyT<T> or a class
    /// derived from it), or null. Compares the value type instead of casting
    /// down the holder classes, which across libraries costs a walk with
    /// name comparisons.
    template <class T> PropertyT<T>* AsValue()
    {
        const std::type_info* type = ValueType();
        return type && *type == typeid(T) ? static_cast<PropertyT<T>*>(this) : nullptr;
    }
    template <class T> const PropertyT<T>* AsValue() const { return const_cast<Property*>(this)->AsValue<T>(); }

protected:
    /// The value type of a PropertyT, null for any other holder.
    virtual const std::type_info* ValueType() const { return nullptr; }

    /// Throws CZelInvalidArgument, naming the property, for a value that
    /// the property's enumeration lacks or that its validator refuses.
    template <class T>
    void CheckValue(const T& value) const
    {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            if (!m_meta->GetMetaInfo().enumName.empty())
                CheckMember(static_cast<int64_t>(value));
        }
        const auto* validator = dynamic_cast<const TypedValidator<T>*>(m_meta->GetValidator());
        std::string message;
        if (validator && !validator->IsValid(value, m_meta->GetName(), message))
            throw CZelInvalidArgument(message);
    }
    void CheckMember(int64_t value) const
    {
        const MetaEnumerationInfo* e = m_meta->GetEnumeration();
        if (e && !e->IsMember(value))
            throw CZelInvalidArgument(BadText(std::to_string(value)));
    }
    /// The refusal of a text: it names the property and, for one that
    /// takes an enumeration, the enumeration.
    std::string BadText(const std::string& text) const
    {
        std::string message = InvalidValueText(text, m_meta->GetName());
        if (const MetaEnumerationInfo* e = m_meta->GetEnumeration())
            message += ": not a member of enumeration " + e->name;
        return message;
    }

    const CMetaProperty* m_meta;
};

/// A single value.
template <class T>
class PropertyT : public Property {
public:
    PropertyT(const T& value, const CMetaProperty* meta) : Property(meta), m_value(value) {}

    const T& Get() const { return m_value; }
    /// Validates, then stores. Returns whether the value changed.
    bool Set(const T& value)
    {
        CheckValue(value);
        if (value == m_value)
            return false;
        m_value = value;
        return true;
    }

    std::unique_ptr<Property> Clone() const override { return std::make_unique<PropertyT>(*this); }
    std::string ToString() const override { return ValueText<T>::ToText(m_value, m_meta->IsHexFormat()); }
    void FromString(const std::string& text) override
    {
        T parsed{};
        if (!ParseText(text, parsed))
            throw CZelInvalidArgument(BadText(text));
        Set(parsed);
    }

protected:
    // Final: AsValue relies on every class derived from PropertyT<T> naming T.
    const std::type_info* ValueType() const final { return &typeid(T); }
    virtual bool ParseText(const std::string& text, T& out) const { return ValueText<T>::FromText(text, out); }

    T m_value;
};

/// A number whose text is a member name of the property's enumeration. A
/// value or text that is no member (for a bit set: not made of members) is
/// refused and the value kept.
template <class T>
class EnumProperty : public PropertyT<T> {
public:
    using PropertyT<T>::PropertyT;

    std::unique_ptr<Property> Clone() const override { return std::make_unique<EnumProperty>(*this); }
    std::string ToString() const override
    {
        const MetaEnumerationInfo* e = this->m_meta->GetEnumeration();
        return e ? e->ToText(static_cast<int64_t>(this->m_value)) : ValueText<T>::ToText(this->m_value);
    }

protected:
    bool ParseText(const std::string& text, T& out) const override
    {
        const MetaEnumerationInfo* e = this->m_meta->GetEnumeration();
        int64_t v = 0;
        if (e && e->FromText(text, v)) {
            if (v < 0 || static_cast<uint64_t>(v) > std::numeric_limits<T>::max())
                return false;
            out = static_cast<T>(v);
            return true;
        }
        return ValueText<T>::FromText(text, out);
    }
};

/// A list of values, with the object that owns it and a notify switch.
template <class T>
class CollectionProperty : public Property {
public:
    explicit CollectionProperty(const CMetaProperty* meta) : Property(meta) {}

    size_t Count() const { return m_values.size(); }
    bool IsEmpty() const { return m_values.empty(); }
    /// The value itself for a list of bool, whose vector holds no bool to
    /// refer to; a reference for any other type.
    typename std::vector<T>::const_reference GetAt(size_t index) const
    {
        if (index >= m_values.size())
            throw CZelInvalidArgument("Index " + std::to_string(index) + " out of range of " + m_meta->GetName());
        return m_values[index];
    }
    void SetAt(size_t index, const T& value)
    {
        GetAt(index);
        CheckValue(value);
        m_values[index] = value;
        Changed();
    }
    void Add(const T& value)
    {
        CheckValue(value);
        m_values.push_back(value);
        Changed();
    }
    void RemoveAt(size_t index)
    {
        GetAt(index);
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(index));
        Changed();
    }
    void Clear()
    {
        if (m_values.empty())
            return;
        m_values.clear();
        Changed();
    }
    /// Replaces every value.
    void Assign(const std::vector<T>& values)
    {
        for (const T& v : values)
            CheckValue(v);
        m_values = values;
        Changed();
    }
    const std::vector<T>& GetValues() const { return m_values; }
    typename std::vector<T>::const_iterator begin() const { return m_values.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_values.end(); }

    void SetOwner(CScriptable* owner) { m_owner = owner; }
    CScriptable* GetOwner() const { return m_owner; }
    /// The change-notification switch: while it is off, changes reach no
    /// on-modified delegate and leave the owner's dirty flag alone.
    void EnableNotify(bool notify) { m_notify = notify; }
    bool GetEnableNotify() const { return m_notify; }
    /// Room for `count` values without further allocation.
    void Reserve(size_t count) { m_values.reserve(count); }

    bool IsCollection() const override { return true; }
    std::string ToString() const override
    {
        std::string text;
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (i)
                text += ' ';
            text += ElementText(m_values[i]);
        }
        return text;
    }
    void FromString(const std::string& text) override
    {
        std::vector<T> values;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t next = text.find(' ', pos);
            if (next == std::string::npos)
                next = text.size();
            if (next > pos) {
                T v{};
                if (!ValueText<T>::FromText(text.substr(pos, next - pos), v))
                    throw CZelInvalidArgument(BadText(text));
                values.push_back(v);
            }
            pos = next + 1;
        }
        Assign(values);
    }

protected:
    std::string ElementText(const T& v) const
    {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            if (const MetaEnumerationInfo* e = m_meta->GetEnumeration())
                return e->ToText(static_cast<int64_t>(v));
        }
        return ValueText<T>::ToText(v, m_meta->IsHexFormat());
    }
    void Changed()
    {
        if (m_owner && m_notify)
            NotifyPropertyModified(m_owner, GetPropertyId());
    }

    std::vector<T> m_values;
    CScriptable* m_owner = nullptr;
    bool m_notify = true;
};

/// The list holder of a data store: a collection with its element default.
template <class T>
class VectorProperty : public CollectionProperty<T> {
public:
    VectorProperty(const T& elementDefault, const CMetaProperty* meta)
        : CollectionProperty<T>(meta), m_elementDefault(elementDefault)
    {
    }
    const T& GetElementDefault() const { return m_elementDefault; }
    std::unique_ptr<Property> Clone() const override
    {
        auto copy = std::make_unique<VectorProperty>(*this);
        copy->SetOwner(nullptr);
        return copy;
    }

private:
    T m_elementDefault;
};

/// Properties by id.
class DataStore {
public:
    DataStore() = default;
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;
    virtual ~DataStore() = default;

    /// Takes ownership. A property id already held is replaced when `replace`
    /// is true, and otherwise the new holder is discarded.
    virtual void AddProperty(Property* property, bool replace);
    virtual Property* GetProperty(PropId id);
    virtual const Property* GetProperty(PropId id) const;
    /// Adds copies of the other store's properties whose ids this store does not hold.
    void Merge(const DataStore& other);
    /// Every property id held, ascending.
    virtual std::vector<PropId> GetPropertyIds() const;
    size_t Size() const { return GetPropertyIds().size(); }

protected:
    Property* FindOwn(PropId id) const;

    std::vector<std::unique_ptr<Property>> m_properties; // ascending by id
};

/// An object's store: it reads through to the class archetype and copies a
/// property into itself on its first write (a GetProperty of a store that is
/// not const). Its copies and the properties added to the store itself are
/// held together and come before the archetype's.
class CowDataStore : public DataStore {
public:
    CowDataStore() = default;
    explicit CowDataStore(const CowDataStore* archetype) : m_archetype(archetype) {}

    const CowDataStore* GetArchetype() const { return m_archetype; }
    /// For a store made before its archetype was known.
    void BindArchetype(const CowDataStore* archetype) { m_archetype = archetype; }
    Property* GetProperty(PropId id) override;
    const Property* GetProperty(PropId id) const override;
    std::vector<PropId> GetPropertyIds() const override;

private:
    friend class CowDataStoreForTest;
    /// Properties copied out of the archetype or added so far.
    size_t OwnCount() const { return m_properties.size(); }

    const CowDataStore* m_archetype = nullptr;
};

} // namespace zel::framework
