#pragma once

#include <cstdint>
#include <vector>

namespace zel::framework {

class CScriptable;
/// The stand-in's maker of the host library's own classes.
struct PlatformCreate;

using ClassId = uint32_t;
using PropId = uint32_t;
using ObjectHandle = uint32_t;
using ScriptableVec = std::vector<CScriptable*>;
using HandleVec = std::vector<uint32_t>;

/// A relation type id and the side it is read from: 0 from the holder
/// (source) side, 1 from the other (destination) side.
struct RelationType {
    enum Direction : int { FORWARD = 0, BACKWARD = 1 };
    static constexpr uint32_t PARENT_CHILD = 1;

    uint32_t id = PARENT_CHILD;
    int dir = FORWARD;

    constexpr RelationType() = default;
    constexpr RelationType(uint32_t typeId, int direction = FORWARD) : id(typeId), dir(direction) {}
    constexpr RelationType ReverseDir() const { return {id, dir == FORWARD ? BACKWARD : FORWARD}; }
    static constexpr RelationType ParentChild() { return {PARENT_CHILD, FORWARD}; }
    friend constexpr bool operator==(const RelationType&, const RelationType&) = default;
};

/// Object states. 2 and 4 are the deleted ones.
enum ObjectState : int {
    STATE_CREATED = 0,
    STATE_CLEAN = 1,
    STATE_DELETED = 2,
    STATE_MODIFIED = 3,
    STATE_DELETED_LOCAL = 4,
};

} // namespace zel::framework

/// Lets the library's own class maker reach a host-library class's protected constructor.
#define ZEL_PLATFORM_CREATABLE friend struct ::zel::framework::PlatformCreate
