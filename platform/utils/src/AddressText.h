#pragma once

#include <arpa/inet.h>

#include <charconv>
#include <cstdint>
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

/// Longest address text: eight groups of four digits and seven colons.
constexpr std::size_t ADDRESS_TEXT_MAX = 40;

/// Writes the dotted form of four network-order bytes at out; returns the end.
inline char* FormatDotted(char* out, const std::uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i) {
        if (i != 0)
            *out++ = '.';
        out = std::to_chars(out, out + 3, bytes[i]).ptr;
    }
    return out;
}

/// Writes the network-order address `in` of `family` (AF_INET or AF_INET6)
/// at out, as the C library's inet_ntop does but without its formatted
/// printing: the longest run of two or more zero groups (the first of equal
/// ones) becomes "::", and an IPv4-compatible or IPv4-mapped address ends in
/// dotted form. Returns the end of the text (out itself for another family).
inline char* FormatAddressChars(int family, const void* in, char* out)
{
    const auto* bytes = static_cast<const std::uint8_t*>(in);
    if (family == AF_INET)
        return FormatDotted(out, bytes);
    if (family != AF_INET6)
        return out;
    std::uint16_t words[8];
    for (int i = 0; i < 8; ++i)
        words[i] = static_cast<std::uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    int bestBase = -1, bestLength = 0;
    for (int i = 0; i < 8;) {
        if (words[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && words[j] == 0)
            ++j;
        if (j - i > bestLength) {
            bestBase = i;
            bestLength = j - i;
        }
        i = j;
    }
    if (bestLength < 2)
        bestBase = -1;
    for (int i = 0; i < 8; ++i) {
        if (bestBase != -1 && i >= bestBase && i < bestBase + bestLength) {
            if (i == bestBase)
                *out++ = ':';
            continue;
        }
        if (i != 0)
            *out++ = ':';
        if (i == 6 && bestBase == 0 && (bestLength == 6 || (bestLength == 5 && words[5] == 0xffff)))
            return FormatDotted(out, bytes + 12);
        out = std::to_chars(out, out + 4, words[i], 16).ptr;
    }
    if (bestBase != -1 && bestBase + bestLength == 8)
        *out++ = ':';
    return out;
}

/// Appends the text of the network-order address `in` of `family`.
inline void AppendAddressText(std::string& text, int family, const void* in)
{
    char buffer[ADDRESS_TEXT_MAX];
    text.append(buffer, FormatAddressChars(family, in, buffer));
}

/// Formats the network-order address `in` of `family`.
inline std::string FormatAddressText(int family, const void* in)
{
    std::string text;
    AppendAddressText(text, family, in);
    return text;
}

} // namespace zel::common::detail
