#pragma once

#include <arpa/inet.h>

#include <string>

namespace zel::common::detail {

/// Parses `text` as an address of `family` (AF_INET or AF_INET6) into the
/// network-order buffer `out`. Text with an embedded NUL is refused: the C
/// library would stop reading at it and accept the part before it.
inline bool ParseAddressText(int family, const std::string& text, void* out)
{
    if (text.find('\0') != std::string::npos) {
        return false;
    }
    return inet_pton(family, text.c_str(), out) == 1;
}

/// Formats the network-order address `in` of `family`.
inline std::string FormatAddressText(int family, const void* in)
{
    char buffer[INET6_ADDRSTRLEN] = {};
    if (inet_ntop(family, in, buffer, sizeof buffer) == nullptr) {
        return {};
    }
    return buffer;
}

} // namespace zel::common::detail
