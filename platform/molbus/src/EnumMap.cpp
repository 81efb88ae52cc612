#include "molbus/EnumMap.h"

#include "molbus/Exception.h"

#include <string>

namespace molbus {

const char* tms_enum_to_string(int value, const tm_enum_map* map)
{
    for (; map->name != nullptr; ++map) {
        if (map->value == value)
            return map->name;
    }
    throw Tm_out_of_range_exception("enumeration value " + std::to_string(value) + " has no name");
}

int tms_string_to_enum(std::string_view name, const tm_enum_map* map)
{
    // Most names differ from the text at its first character: only those
    // that do not are measured and compared.
    const char first = name.empty() ? '\0' : name.front();
    for (; map->name != nullptr; ++map) {
        if (map->name[0] == first && name == map->name)
            return map->value;
    }
    return map->value;
}

} // namespace molbus
