/*
 * Converts property values of integer, bool, double, string and IP address types to and from text,
 * and escapes refused text for error messages. Each type has a ToText and FromText pair, and each
 * FromText writes to its target only after the whole text has been read as a value. The hex flag
 * changes only integer output. InvalidValueText builds a refusal message from EscapedText.
 */
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/IpAddress.h"
#include "common/Ipv6Address.h"

namespace zel::framework {

/// Text forms of property values. FromText returns false and leaves the
/// value unchanged for text that is not a value of the type.
template <class T, class Enable = void>
struct ValueText;

// Covers the integer types except bool, which is excluded here so that its own specialization
// below is the only one that matches.
template <class T>
struct ValueText<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string ToText(T value, bool hex = false)
    {
        // 24 bytes hold any 64-bit integer in decimal (at most 20 characters with the sign) and
        // any 16 hex digits.
        char buf[24];
        if (hex) {
            // Hex prints the unsigned form of the value, so an int8_t of -1 shows as 0xFF, not
            // -0x1. The digits are then uppercased.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::make_unsigned_t<T>>(value), 16);
            std::string text(buf, end);
            for (char& c : text)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return "0x" + text;
        }
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, end);
    }
    static bool FromText(const std::string& text, T& value)
    {
        const char* first = text.data();
        const char* last = first + text.size();
        // The minus sign is taken off here because the magnitude is parsed into a uint64_t, which
        // from_chars will not read with a sign. A leading plus sign is not accepted.
        bool negative = false;
        if (first != last && *first == '-') {
            negative = true;
            ++first;
        }
        int base = 10;
        // The prefix is stripped only when at least one character follows it. "0x" alone stays in
        // base 10, so the 0 parses, the x is left over, and the parse fails. "-0x10" gives -16.
        if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
            base = 16;
            first += 2;
        }
        if (first == last)
            return false;
        uint64_t magnitude = 0;
        auto [end, ec] = std::from_chars(first, last, magnitude, base);
        // Fails on trailing text such as "12a", on a value too large for uint64_t, and on text
        // with no digits.
        if (ec != std::errc() || end != last)
            return false;
        if (negative) {
            if constexpr (std::is_unsigned_v<T>) {
                // For unsigned types any minus is refused, even "-0".
                return false;
            } else {
                // The negative side of the range is one wider. For int8_t, "-128" gives a
                // magnitude of 128 = 127 + 1 and is kept, while "-129" is refused.
                if (magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max()) + 1)
                    return false;
                value = static_cast<T>(-static_cast<int64_t>(magnitude));
                return true;
            }
        }
        if (magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            return false;
        value = static_cast<T>(magnitude);
        return true;
    }
};

template <>
struct ValueText<bool> {
    static std::string ToText(bool value, bool = false) { return value ? "true" : "false"; }
    static bool FromText(const std::string& text, bool& value)
    {
        // Only these four spellings are accepted for each value, so "yes" or " true" fails.
        if (text == "true" || text == "TRUE" || text == "True" || text == "1") {
            value = true;
            return true;
        }
        if (text == "false" || text == "FALSE" || text == "False" || text == "0") {
            value = false;
            return true;
        }
        return false;
    }
};

template <>
struct ValueText<double> {
    static std::string ToText(double value, bool = false)
    {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, end);
    }
    static bool FromText(const std::string& text, double& value)
    {
        double parsed = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // Fails when anything follows the number or when the number is outside double's range.
        if (ec != std::errc() || end != text.data() + text.size() || text.empty())
            return false;
        value = parsed;
        return true;
    }
};

template <>
struct ValueText<std::string> {
    static std::string ToText(const std::string& value, bool = false) { return value; }
    static bool FromText(const std::string& text, std::string& value)
    {
        value = text;
        return true;
    }
};

template <class A>
struct ValueText<A, std::enable_if_t<std::is_same_v<A, common::CIpAddress> || std::is_same_v<A, common::CIpv6Address>>> {
    static std::string ToText(const A& value, bool = false) { return value.ToString(); }
    static bool FromText(const std::string& text, A& value)
    {
        // The text is parsed into a fresh object, so a failed CopyFromString cannot leave value
        // partly changed.
        A parsed;
        if (!parsed.CopyFromString(text))
            return false;
        value = parsed;
        return true;
    }
};

/// A text as a message shows it: a control character (NUL included) or DEL
/// as \xHH and a backslash doubled, so that what was refused is seen as it
/// was, and nothing in it cuts or rewrites the message.
inline std::string EscapedText(std::string_view text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Bytes 0x80 and above pass through unchanged; only ASCII control bytes and DEL are
        // escaped. A tab between a and b becomes a\x09b.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

/// The refusal of a text that is no value of the named property.
inline std::string InvalidValueText(std::string_view text, const std::string& property)
{
    return "Invalid value '" + EscapedText(text) + "' for property " + property;
}

} // namespace zel::framework
