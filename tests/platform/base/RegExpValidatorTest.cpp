#include <gtest/gtest.h>

#include <string>

#include "framework/Exceptions.h"
#include "framework/Validators.h"

namespace zel::framework {
namespace {

// Catches a partial match accepted: the whole value must match, with or
// without anchors in the pattern, alternatives included.
TEST(RegExpValidator, MatchesTheWholeValue)
{
    const struct {
        const char* pattern;
        const char* value;
        bool valid;
    } rows[] = {
        {"[a-z]*", "abc", true},          {"[a-z]*", "", true},           {"[a-z]*", "abc1", false},
        {"[a-z]+", "1abc", false},        {"^\\d+:\\d+$", "100:1", true}, {"^\\d+:\\d+$", "100:1\n", false},
        {"a|ab", "ab", true},             {"^a$|^b$", "b", true},         {"(^a|^b)", "ba", false},
        {"x.y", "x\xe9y", true},          {"x.y", "x\ny", false},
    };
    for (const auto& row : rows) {
        const RegExpValidator validator(row.pattern, "bad");
        std::string message;
        EXPECT_EQ(validator.IsValid(row.value, "Name", message), row.valid) << row.pattern << " on " << row.value;
        EXPECT_EQ(message, row.valid ? "" : "bad");
    }
}

// Catches a matcher that recurses once per character: a 50,000-character
// value overflowed the stack and ended the process instead of being rejected.
TEST(RegExpValidator, VeryLongValueIsRejectedWithTheMessage)
{
    const RegExpValidator validator(R"(^(\d{1,3}\.){3}\d{1,3}:\d+$|^\d+:\d+$)", "Route Distinguisher must be in the format");
    for (const std::string& value : {std::string(50000, '1'), std::string(50000, '1') + ":", "1:" + std::string(1 << 20, 'x')}) {
        std::string message;
        EXPECT_FALSE(validator.IsValid(value, "RouteDistinguisher", message));
        EXPECT_EQ(message, "Route Distinguisher must be in the format");
    }
    std::string message;
    EXPECT_TRUE(validator.IsValid(std::string(50000, '7') + ":" + std::string(50000, '9'), "RouteDistinguisher", message));
}

// Catches a refusal without a word of what was refused: a validator given no
// message names the property and shows the text, control characters escaped.
TEST(RegExpValidator, RefusalWithoutAMessageNamesTheProperty)
{
    const RegExpValidator validator("[a-z]*", "");
    std::string message;
    EXPECT_FALSE(validator.IsValid(std::string("ab\0\n", 4), "Text", message));
    EXPECT_EQ(message, "Invalid value 'ab\\x00\\x0A' for property Text");
}

// Catches a pattern that does not compile passing unnoticed until a value is checked.
TEST(RegExpValidator, PatternThatDoesNotCompileThrows)
{
    EXPECT_THROW(RegExpValidator("(unclosed", "m"), CZelLogicError);
    EXPECT_THROW(RegExpValidator("(a)\\1", "m"), CZelLogicError) << "backreferences are not supported";
}

} // namespace
} // namespace zel::framework
