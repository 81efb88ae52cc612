#pragma once

#include "framework/MetaInfo.h"

namespace zel::core {

/// Class attribute: the command may be placed in a command sequence.
class AttributeSequenceable : public framework::AttributeFlag {
public:
    static constexpr uint32_t TYPE_ID = 0x0100001B;
    explicit AttributeSequenceable(bool value = true) : AttributeFlag(TYPE_ID, "Sequenceable", value) {}
};

/// Class attribute: objects of the class are sent to the instrument layer by an apply.
class AttributeRequireApplyToIL : public framework::AttributeFlag {
public:
    static constexpr uint32_t TYPE_ID = 0x01000019;
    explicit AttributeRequireApplyToIL(bool value = true) : AttributeFlag(TYPE_ID, "RequireApplyToIL", value) {}
};

} // namespace zel::core
