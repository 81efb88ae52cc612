#pragma once

#include <regex>
#include <string>

#include "framework/MetaInfo.h"
#include "framework/ValueText.h"

namespace zel::framework {

/// Rejects values outside [minimum, maximum].
template <class T>
class NumericValidator : public TypedValidator<T> {
public:
    NumericValidator(T minimum, T maximum) : m_min(minimum), m_max(maximum) {}

    bool IsValid(const T& value, std::string& message) const override
    {
        if (value >= m_min && value <= m_max)
            return true;
        message = "Value " + ValueText<T>::ToText(value) + " is out of range [" + ValueText<T>::ToText(m_min) + ", " +
                  ValueText<T>::ToText(m_max) + "]";
        return false;
    }
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }

private:
    T m_min;
    T m_max;
};

/// Rejects strings that the pattern does not match as a whole, with the
/// validator's message.
class RegExpValidator : public TypedValidator<std::string> {
public:
    RegExpValidator(const std::string& pattern, const std::string& message)
        : m_pattern(pattern), m_regex(pattern, std::regex::ECMAScript), m_message(message)
    {
    }

    bool IsValid(const std::string& value, std::string& message) const override
    {
        if (std::regex_match(value, m_regex))
            return true;
        message = m_message;
        return false;
    }
    const std::string& GetPattern() const { return m_pattern; }
    const std::string& GetMessage() const { return m_message; }

private:
    std::string m_pattern;
    std::regex m_regex;
    std::string m_message;
};

} // namespace zel::framework
