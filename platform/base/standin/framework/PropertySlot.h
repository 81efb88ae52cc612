#pragma once

// A speed-only entry point of the stand-in framework: the host's framework
// reads and writes properties by id alone.

#include <utility>

#include "framework/MetaClass.h"
#include "framework/Property.h"
#include "framework/Scriptable.h"

namespace zel::framework {

/// A property of one class and where the class's objects keep it, found
/// once, for a property read or written again and again (a result's
/// counters): the slot's class finds it without a look-up by id. Objects of
/// another class (a derived one too) find it by its id. Made after the class
/// has all its properties.
class CPropertySlot {
public:
    CPropertySlot(const CMetaClass& metaClass, PropId id);
    PropId GetId() const { return m_id; }

    /// CScriptable::Set and the typed Get of the object's property.
    template <class T>
    void Set(CScriptable& object, const T& value) const
    {
        // As CScriptable::Set: a value the object holds already is checked, not written.
        if (const auto* held = Find(std::as_const(object)).template AsValue<T>(); held && held->Get() == value)
            return held->Check(value);
        object.SetValue(Find(object), value);
    }
    uint8_t GetU8(const CScriptable& object) const { return CScriptable::ValueOf<uint8_t>(Find(object)); }
    uint32_t GetU32(const CScriptable& object) const { return CScriptable::ValueOf<uint32_t>(Find(object)); }

private:
    const Property& Find(const CScriptable& object) const;
    Property& Find(CScriptable& object) const;

    PropId m_id;
    const CowDataStore* m_archetype;
    uint32_t m_slot;
};

} // namespace zel::framework
