/*
 * Validates string values by a full match against a regular expression that RE2 compiles once, at
 * construction. A pattern that does not compile makes the constructor throw with RE2's error text.
 * A failed match reports the validator's own message, or a default text built from the value and
 * property when that message is empty.
 */
#include "framework/Validators.h"

#include <re2/re2.h>

#include "framework/Exceptions.h"

namespace zel::framework {

class RegExpValidator::CompiledPattern {
public:
    explicit CompiledPattern(const std::string& pattern) : m_re(pattern, Options()) {}

    const re2::RE2& Get() const { return m_re; }

private:
    static re2::RE2::Options Options()
    {
        re2::RE2::Options options;
        // One byte is one character, as the values are plain bytes.
        options.set_encoding(re2::RE2::Options::EncodingLatin1);
        // Nothing is logged on a bad pattern, because the constructor reports it by throwing
        // instead.
        options.set_log_errors(false);
        return options;
    }

    re2::RE2 m_re;
};

RegExpValidator::RegExpValidator(const std::string& pattern, const std::string& message)
    : m_pattern(pattern), m_compiled(std::make_unique<const CompiledPattern>(pattern)), m_message(message)
{
    if (!m_compiled->Get().ok())
        throw CZelLogicError("Invalid regular expression " + pattern + ": " + m_compiled->Get().error());
}

RegExpValidator::~RegExpValidator() = default;

bool RegExpValidator::IsValid(const std::string& value, const std::string& property, std::string& message) const
{
    // The whole value must match, so "[0-9]+" accepts "12" but rejects "12a".
    if (re2::RE2::FullMatch(value, m_compiled->Get()))
        return true;
    message = m_message.empty() ? InvalidValueText(value, property) : m_message;
    return false;
}

} // namespace zel::framework
