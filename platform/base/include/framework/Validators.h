#pragma once

#include <memory>
#include <string>

#include "framework/MetaInfo.h"
#include "framework/ValueText.h"

namespace zel::framework {

/// Rejects values outside [minimum, maximum].
template <class T>
class NumericValidator : public TypedValidator<T> {
public:
    NumericValidator(T minimum, T maximum) : m_min(minimum), m_max(maximum) {}

    bool IsValid(const T& value, const std::string& property, std::string& message) const override
    {
        if (value >= m_min && value <= m_max)
            return true;
        message = "Value " + ValueText<T>::ToText(value) + " is out of range [" + ValueText<T>::ToText(m_min) + ", " +
                  ValueText<T>::ToText(m_max) + "] for property " + property;
        return false;
    }
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }

private:
    T m_min;
    T m_max;
};

/// Rejects strings that the pattern does not match as a whole, with the
/// validator's message, which names the property in the user's words (a
/// validator without one names the property by its name). The pattern is compiled once, when the validator is
/// made, by a matcher that runs in time linear in the value's length and
/// without recursion, so a value of any length is checked safely; patterns
/// take the Perl-like syntax without backreferences or lookaround, and bytes
/// are matched one by one. A pattern that does not compile throws CZelLogicError.
class RegExpValidator : public TypedValidator<std::string> {
public:
    RegExpValidator(const std::string& pattern, const std::string& message);
    ~RegExpValidator() override;
    RegExpValidator(const RegExpValidator&) = delete;
    RegExpValidator& operator=(const RegExpValidator&) = delete;

    bool IsValid(const std::string& value, const std::string& property, std::string& message) const override;
    const std::string& GetPattern() const { return m_pattern; }
    const std::string& GetMessage() const { return m_message; }

private:
    class CompiledPattern;

    std::string m_pattern;
    std::unique_ptr<const CompiledPattern> m_compiled;
    std::string m_message;
};

} // namespace zel::framework
