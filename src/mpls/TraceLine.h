#pragma once

#include <string>

namespace zel::kelvane {

/// The Debug line logged on entry to (start) or at the end of an operation:
/// 15 asterisks, "Start " or "End ", the class, a blank, the operation and
/// "()", then 12 asterisks.
inline std::string TraceLine(bool start, const char* className, const char* operation)
{
    return std::string("***************") + (start ? "Start " : "End ") + className + " " + operation +
           "()************";
}

} // namespace zel::kelvane
