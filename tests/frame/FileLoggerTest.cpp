#include "frame/FileLogger.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationFailureForTest.h"
#include "framework/LoggerForTest.h"

namespace zel::kelvane::test {
namespace {

using framework::BLLLoggerFactoryForTest;
using framework::LogCaptureForTest;

constexpr const char* CATEGORY = "vorsand.test.kelvane";

CFileLogger s_log(CATEGORY);

// Catches items lost or reordered when a line is built from several parts,
// or written otherwise than a default-formatted stream writes them: small
// integer types as characters, bool as 1 or 0, floating values in the
// shortest default form.
TEST(FileLoggerTest, LineJoinsItsPartsAsAStreamWrites)
{
    LogCaptureForTest capture;
    const std::string name = "ngc_1";
    KELVANE_LOG(s_log, framework::LOG_INFO,
                "Received " << name << ".StateNotification of size " << std::size_t{3} << ", state "
                            << std::uint8_t{'1'} << ' ' << 1.5 << ' ' << true << ' ' << -7);
    const std::vector<framework::LogRecord> records = capture.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].category, CATEGORY);
    EXPECT_EQ(records[0].level, framework::LOG_INFO);
    EXPECT_EQ(records[0].text, "Received ngc_1.StateNotification of size 3, state 1 1.5 1 -7");
    EXPECT_EQ(records[0].file, __FILE__);
}

// Catches a line built, and its parts evaluated, while its level is off:
// a call site with logging off must cost the check alone.
TEST(FileLoggerTest, LineOfADisabledLevelIsNeitherBuiltNorWritten)
{
    LogCaptureForTest capture;
    BLLLoggerFactoryForTest::SetEnabled(CATEGORY, framework::LOG_DEBUG, false);
    int evaluated = 0;
    const auto part = [&evaluated] { return ++evaluated; };
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "part " << part());
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(capture.Records().empty());
    KELVANE_LOG(s_log, framework::LOG_INFO, "part " << part());
    EXPECT_EQ(evaluated, 1);
    EXPECT_EQ(capture.Texts(CATEGORY, framework::LOG_INFO), std::vector<std::string>{"part 1"});
}

// Catches a line cut short in silence when memory runs out while it is
// built, as a string stream does by default: the caller must get the
// std::bad_alloc, so that an operation that logs on its way is not taken
// for done with its change half made.
TEST(FileLoggerTest, LineThatRunsOutOfMemoryRaises)
{
    LogCaptureForTest capture;
    const std::string part(100, 'x');
    const std::size_t failed = zel::test::FailEachAllocationInTurnForTest(
        [&] { KELVANE_LOG(s_log, framework::LOG_INFO, "part " << part << ' ' << 7); },
        [&] { EXPECT_TRUE(capture.Records().empty()) << "a line was written after an allocation failed"; });
    EXPECT_GT(failed, 0u);
    EXPECT_EQ(capture.Texts(CATEGORY, framework::LOG_INFO), std::vector<std::string>{"part " + part + " 7"});
}

} // namespace
} // namespace zel::kelvane::test
