#pragma once

#include <charconv>
#include <concepts>
#include <ios>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace zel::kelvane {

/// Builds the text of one log line as an output string stream with default
/// formatting would, without the cost of setting up a stream per line:
/// texts and integers are appended directly, anything else is formatted on
/// its own by a stream. Stream manipulators are refused, as their effect
/// would not carry over to the items after them.
class CLogText {
public:
    CLogText& operator<<(std::string_view text)
    {
        m_text += text;
        return *this;
    }
    CLogText& operator<<(const std::string& text) { return *this << std::string_view(text); }
    CLogText& operator<<(const char* text) { return *this << std::string_view(text); }
    CLogText& operator<<(char* text) { return *this << std::string_view(text); }
    // Streams write the character types as characters, not numbers.
    CLogText& operator<<(char c)
    {
        m_text += c;
        return *this;
    }
    CLogText& operator<<(signed char c) { return *this << static_cast<char>(c); }
    CLogText& operator<<(unsigned char c) { return *this << static_cast<char>(c); }

    template <class T>
        requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                 !std::same_as<T, signed char> && !std::same_as<T, unsigned char> && sizeof(T) <= sizeof(long long))
    CLogText& operator<<(T value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_text.append(digits, end);
        return *this;
    }

    template <class T>
        requires(!std::integral<T> && !std::is_convertible_v<const T&, std::string_view> &&
                 !std::is_function_v<std::remove_pointer_t<T>>)
    CLogText& operator<<(const T& value)
    {
        std::ostringstream text;
        text << value;
        m_text += text.str();
        return *this;
    }
    CLogText& operator<<(bool value) { return *this << (value ? '1' : '0'); }

    CLogText& operator<<(std::ios_base& (*)(std::ios_base&)) = delete;
    CLogText& operator<<(std::ostream& (*)(std::ostream&)) = delete;

    const std::string& str() const { return m_text; }

private:
    std::string m_text;
};

} // namespace zel::kelvane
