#pragma once

#include <string_view>

namespace molbus {

/// One entry of an enumeration's name map. A map is an array of entries ended
/// by one whose name is null; the value of that last entry is what
/// tms_string_to_enum yields for a name the map does not hold, so it must be
/// none of the named values (an enumeration's Max, or one past its last).
struct tm_enum_map {
    int value;
    const char* name;
};

/// The name of value in map. Throws Tm_out_of_range_exception for a value the
/// map does not name, so no request carries a made-up text.
const char* tms_enum_to_string(int value, const tm_enum_map* map);

/// The value named name in map (exact, case-sensitive), or the value of the
/// map's end entry for any other text.
int tms_string_to_enum(std::string_view name, const tm_enum_map* map);

} // namespace molbus
