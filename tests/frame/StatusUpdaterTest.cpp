/*
 * Checks CStatusUpdater's throttling and formatting against the task manager's test clock.
 * IsTimeForStatus answers by percentage band or by time since the last status, while each
 * SetStatus publishes through SetStatusImpl once and yields once. CRecordingUpdater counts its
 * publications and keeps the last text. The fixture resets the task manager around each test, so
 * the clock and the yield count start fresh.
 */
#include "frame/StatusUpdater.h"

#include <gtest/gtest.h>

#include <ostream>

#include "RowName.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"

namespace zel::kelvane::test {

using framework::CTaskManager;
using framework::CTaskManagerForTest;

namespace {

class CRecordingUpdater : public CStatusUpdater {
public:
    int published = 0;
    std::string lastText;

protected:
    void SetStatusImpl() override
    {
        ++published;
        lastText = StatusToString();
    }
};

class StatusUpdaterClock : public ::testing::Test {
protected:
    void SetUp() override { CTaskManagerForTest::Reset(); }
    void TearDown() override { CTaskManagerForTest::Reset(); }
    // Yielding for ms milliseconds moves the clock that IsTimeForStatus reads, as the 1999 and
    // 2000 ms rows show.
    static void Advance(uint32_t ms) { CTaskManager::Instance().CtmYield(ms); }
};

struct DueRow {
    const char* name;
    bool withPercentage;
    double last;
    uint32_t elapsedMs;
    double asked;
    bool due;
};

void PrintTo(const DueRow& r, std::ostream* os)
{
    *os << "last " << r.last << (r.withPercentage ? "%" : " (text only)") << " +" << r.elapsedMs << "ms ask " << r.asked;
}

class StatusUpdaterDueTest : public StatusUpdaterClock, public ::testing::WithParamInterface<DueRow> {};

// Catches a band taken around the last percentage instead of its 10-unit
// band, a strict comparison at the band edge or at 2 s, and a text-only
// status that keeps an old percentage.
TEST_P(StatusUpdaterDueTest, DueByBandOrByTime)
{
    const DueRow& r = GetParam();
    // The status is set at 5000 ms and the 2 s window counts from there: 1999 ms later is not due,
    // 2000 ms later is.
    Advance(5000);
    CRecordingUpdater updater;
    if (r.withPercentage)
        updater.SetStatus("working", r.last);
    else
        updater.SetStatus("working");
    Advance(r.elapsedMs);
    EXPECT_EQ(updater.IsTimeForStatus(r.asked), r.due);
}

// With a last value of 35, these rows make 40 and above due, 20 and below due, and 25 to 39.9 not
// due. A text-only status counts as 0, so 10 is due, and 105 stays within the band of 100.
const DueRow DUE_ROWS[] = {
    {"JustBelowTheNextBandNotDue", true, 35.0, 0, 39.9, false},
    {"AtTheNextBandDue", true, 35.0, 0, 40.0, true},
    {"LessThanABandDownNotDue", true, 35.0, 0, 25.0, false},
    {"ABandDownDue", true, 35.0, 0, 20.0, true},
    {"JustBeforeTwoSecondsNotDue", true, 35.0, 1999, 35.0, false},
    {"AtTwoSecondsDue", true, 35.0, 2000, 35.0, true},
    {"TextOnlyBelowTenNotDue", false, 0.0, 0, 9.9, false},
    {"TextOnlyAtTenDue", false, 0.0, 0, 10.0, true},
    {"WithinTheHundredBandNotDue", true, 100.0, 0, 105.0, false},
    {"NegativeLastDueAtZero", true, -15.0, 0, 0.0, true},
};

INSTANTIATE_TEST_SUITE_P(Table, StatusUpdaterDueTest, ::testing::ValuesIn(DUE_ROWS), zel::test::RowName);

// Catches a first status that is due at once, or never due by time.
TEST_F(StatusUpdaterClock, FirstStatusIsDueByTimeAfterTwoSeconds)
{
    CRecordingUpdater updater;
    Advance(1999);
    // An updater built at 0 ms with no status yet is not due before 2000 ms.
    EXPECT_FALSE(updater.IsTimeForStatus(5.0));
    Advance(1);
    EXPECT_TRUE(updater.IsTimeForStatus(5.0));
}

// Catches a throttled SetStatus, a missing yield, and a text with decimals.
TEST_F(StatusUpdaterClock, EverySetStatusPublishesYieldsAndFormats)
{
    const struct {
        const char* text;
        bool withPercentage;
        double percentage;
        const char* published;
    } rows[] = {
        {"Generating routes", true, 45.6, "Generating routes (46 %)"},
        {"Done", true, 100.0, "Done (100 %)"},
        {"Start", true, 0.4, "Start (0 %)"},
        {"Plain text", false, 0.0, "Plain text"},
    };
    // Percentages are rounded to whole numbers, 45.6 to 46 and 0.4 to 0. Every call must publish
    // and yield exactly once, however close together the calls come.
    CRecordingUpdater updater;
    for (const auto& r : rows) {
        const uint64_t yields = CTaskManagerForTest::YieldCount();
        const int published = updater.published;
        if (r.withPercentage)
            updater.SetStatus(r.text, r.percentage);
        else
            updater.SetStatus(r.text);
        EXPECT_EQ(updater.published, published + 1);
        EXPECT_EQ(updater.lastText, r.published);
        EXPECT_EQ(updater.StatusToString(), r.published);
        EXPECT_EQ(CTaskManagerForTest::YieldCount(), yields + 1);
    }
}

} // namespace
} // namespace zel::kelvane::test
