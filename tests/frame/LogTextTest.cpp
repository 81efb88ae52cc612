#include "frame/LogText.h"

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>

#include <gtest/gtest.h>

#include "common/IpAddress.h"

namespace zel::kelvane::test {
namespace {

enum Plain { PLAIN_FIVE = 5 };

template <class T> void ExpectAsStream(const T& value)
{
    std::ostringstream stream;
    stream << value;
    CLogText text;
    text << value;
    EXPECT_EQ(text.str(), stream.str()) << "for a value of type " << typeid(T).name();
}

// Catches a log line whose text differs from what a default-formatted stream
// writes: small integer types written as numbers instead of characters, bool
// as a word, the extremes of the integer types, enums, floating values and
// types that bring their own stream operator.
TEST(LogTextTest, WritesEachValueAsADefaultStreamWould)
{
    ExpectAsStream(std::uint8_t{65});
    ExpectAsStream(std::int8_t{66});
    ExpectAsStream('x');
    ExpectAsStream(true);
    ExpectAsStream(false);
    ExpectAsStream(std::numeric_limits<short>::min());
    ExpectAsStream(std::numeric_limits<std::uint16_t>::max());
    ExpectAsStream(-1);
    ExpectAsStream(std::numeric_limits<std::uint32_t>::max());
    ExpectAsStream(std::numeric_limits<long long>::min());
    ExpectAsStream(std::numeric_limits<std::uint64_t>::max());
    ExpectAsStream(std::size_t{0});
    ExpectAsStream(PLAIN_FIVE);
    ExpectAsStream(0.1);
    ExpectAsStream(1234567.0);
    ExpectAsStream(2.5f);
    ExpectAsStream(common::CIpAddress(0x0a010203u));
    ExpectAsStream(std::string("text"));
    ExpectAsStream(std::string_view("view"));
    ExpectAsStream("literal");
}

// Catches items lost or reordered when a line is built from several parts.
TEST(LogTextTest, JoinsThePartsOfALineInOrder)
{
    const std::string name = "ngc_1";
    CLogText text;
    text << "Received " << name << ".StateNotification of size " << std::size_t{3} << ", state "
         << std::uint8_t{'1'} << ' ' << 1.5;
    EXPECT_EQ(text.str(), "Received ngc_1.StateNotification of size 3, state 1 1.5");
}

} // namespace
} // namespace zel::kelvane::test
