/*
 * Tests the framework services: fast delegates and the delegate set built on them, resource string
 * formatting, the assertion message, logger categories and sink filtering, and the task manager's
 * test clock and yield hook. The resource manager, the logger factory and the task manager are
 * singletons shared by every test in the run. The task manager tests therefore call
 * CTaskManagerForTest::Reset first and last, so that the clock, the schedule and any hook start
 * and end empty.
 */
#include <gtest/gtest.h>

#include "framework/Delegate.h"
#include "framework/Exceptions.h"
#include "framework/Logger.h"
#include "framework/LoggerForTest.h"
#include "framework/TaskManagerForTest.h"
#include "framework/Resource.h"
#include "framework/TaskManager.h"

namespace zel::framework::test {

// Writes tag * 100 + v into the shared log, so each entry shows which recorder ran and with what
// value; for example, tag 1 with value 5 gives 105.
struct Recorder {
    std::vector<int>* log;
    int tag;
    void Note(int v) { log->push_back(tag * 100 + v); }
    // A const member that is bound through a delegate; with tag 1, Twice(4) = 2 * 4 + 1 = 9.
    int Twice(int v) const { return 2 * v + tag; }
};

// A free function target, showing that a delegate can hold a plain function as well as a member.
int FreeTriple(int v)
{
    return 3 * v;
}

TEST(FastDelegate, BindsMembersAndFreeFunctionsAndCompares)
{
    std::vector<int> log;
    Recorder a{&log, 1}, b{&log, 2};
    // da and da2 bind the same object and method, so they compare equal; db binds the same method
    // on another object, so it differs from both.
    fastdelegate::FastDelegate1<int> da(&a, &Recorder::Note), da2(&a, &Recorder::Note), db(&b, &Recorder::Note);
    fastdelegate::FastDelegate1<int> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(da == da2);
    EXPECT_FALSE(da == db);
    da(5);
    EXPECT_EQ(log, std::vector<int>{105});

    fastdelegate::FastDelegate1<int, int> constMember(&a, &Recorder::Twice), free(&FreeTriple);
    EXPECT_EQ(constMember(4), 9);
    EXPECT_EQ(free(4), 12);

    Delegate<fastdelegate::FastDelegate1<int>> set;
    set += da;
    set += da2; // the same callback once
    set += db;
    set(7);
    // 105 is left from the direct call; set(7) adds 107 for a and then 207 for b, in the order
    // they were added, because da2 equaled da and added nothing.
    EXPECT_EQ(log, (std::vector<int>{105, 107, 207}));
    // Removing da takes out the single entry for a, so only db is left and set(1) logs 2 * 100 + 1
    // = 201.
    set -= da;
    set(1);
    EXPECT_EQ(log.back(), 201);
    EXPECT_EQ(set.size(), 1u);
}

TEST(ResourceFormatter, FillsPlaceholdersInStreamingOrder)
{
    // {n} takes the nth streamed value, counting from 1, and may appear more than once or out of
    // order; {3} gets no value and stays as it is, so "a", 7 gives "7 then a, {3} a".
    CResourceManager::Instance().AddStringResource(0x00F00001, "{2} then {1}, {3} {1}");
    EXPECT_EQ((ResourceFormatter(0x00F00001) << "a" << 7).ToString(), "7 then a, {3} a");
    // A zero index, a non-number and an unclosed brace are all left untouched.
    CResourceManager::Instance().AddStringResource(0x00F00002, "{0} {x} {");
    EXPECT_EQ((ResourceFormatter(0x00F00002) << "a").ToString(), "{0} {x} {");
}

TEST(Assertion, MessageForm)
{
    try {
        // The failed assertion must throw CZelLogicError; FAIL() is reached only if nothing was
        // thrown.
        ZEL_ASSERT(1 == 2, "Bad thing.");
        FAIL();
    } catch (const CZelLogicError& e) {
        const std::string text = e.what();
        // rfind with position 0 checks only for a prefix, because the file path and the line
        // number after it vary.
        EXPECT_EQ(text.rfind("Assertion Failed: Bad thing. Expression: 1 == 2 File: ", 0), 0u) << text;
        EXPECT_NE(text.find(" Line: "), std::string::npos);
    }
}

TEST(Logger, EnabledByCategoryAndCaptured)
{
    LogCaptureForTest capture;
    BLLLogger* log = BLLLoggerFactory::GetInstance()->GetLogger("user.test");
    // The factory keeps one logger per category name and gives back the same pointer each time.
    EXPECT_EQ(log, BLLLoggerFactory::GetInstance()->GetLogger("user.test"));
    // Only the debug level is switched off for this category, so fatal lines are still built and
    // captured.
    BLLLoggerFactoryForTest::SetEnabled("user.test", LOG_DEBUG, false);
    EXPECT_FALSE(log->IsEnabledFor(LOG_DEBUG));
    EXPECT_TRUE(log->IsEnabledFor(LOG_FATAL));
    log->Fatal("boom", __FILE__, __LINE__);
    EXPECT_EQ(capture.Texts("user.test", LOG_FATAL), std::vector<std::string>{"boom"});
}

// Lines of a category the sink does not take must not be enabled (so they
// are not built), capturing for a test must take every category again, and a
// logger that has answered before must follow each change.
TEST(Logger, SinkFilterDisablesTheCategoriesItDoesNotTake)
{
    BLLLoggerFactory* factory = BLLLoggerFactory::GetInstance();
    BLLLogger* user = factory->GetLogger("user.filtered");
    BLLLogger* developer = factory->GetLogger("developer.filtered");
    EXPECT_TRUE(developer->IsEnabledFor(LOG_INFO));
    // The second argument filters categories: only names that begin with "user." are taken. The
    // developer logger already answered true above, and it must still follow this change.
    factory->SetSink([](const LogRecord&) {}, [](const std::string& category) { return category.rfind("user.", 0) == 0; });
    EXPECT_TRUE(user->IsEnabledFor(LOG_INFO));
    EXPECT_FALSE(developer->IsEnabledFor(LOG_INFO));
    {
        // While a capture is alive, every category is enabled again; once it leaves scope, the
        // sink's filter applies once more.
        LogCaptureForTest capture;
        EXPECT_TRUE(developer->IsEnabledFor(LOG_INFO));
    }
    EXPECT_FALSE(developer->IsEnabledFor(LOG_INFO));
    // A null sink removes the filter, so every category is enabled again.
    factory->SetSink(nullptr);
    EXPECT_TRUE(developer->IsEnabledFor(LOG_INFO));
}

// A 600 s wait takes no real time: yields move the one clock and run what is due.
TEST(TaskManager, YieldsMoveTheClockAndRunDueTasks)
{
    CTaskManager& tm = CTaskManager::Instance();
    // The clock starts at zero and the queue is empty, so the times checked below are absolute.
    CTaskManagerForTest::Reset();
    std::vector<std::pair<int, double>> ran;
    tm.Schedule(1500, [&] { ran.push_back({1, CTimer::GetCurrentSystemTickTimeInSec()}); });
    // Delays are in milliseconds and the clock reads seconds. This task runs at 0.5 s and
    // schedules task 3 at 0.5 + 0.1 = 0.6 s, which still falls within the first 1000 ms yield.
    tm.Schedule(500, [&] {
        ran.push_back({2, CTimer::GetCurrentSystemTickTimeInSec()});
        tm.Schedule(100, [&] { ran.push_back({3, CTimer::GetCurrentSystemTickTimeInSec()}); });
    });
    const uint64_t cancelled = tm.Schedule(700, [&] { ran.push_back({4, 0}); });
    tm.Cancel(cancelled);
    // One yield moves the clock 1 s and runs every task due by then, including tasks scheduled by
    // tasks that ran; task 1, due at 1.5 s, waits.
    tm.CtmYield(1000);
    EXPECT_EQ(ran, (std::vector<std::pair<int, double>>{{2, 0.5}, {3, 0.6}}));
    EXPECT_DOUBLE_EQ(CTimer::GetCurrentSystemTickTimeInSec(), 1.0);
    for (int i = 0; i < 600; ++i)
        tm.CtmYield(1000);
    EXPECT_DOUBLE_EQ(CTimer::GetCurrentSystemTickTimeInSec(), 601.0);
    // The three entries are 2, 3 and then 1, which ran during the later yields; the cancelled task
    // 4 never ran.
    EXPECT_EQ(ran.size(), 3u);

    // With a period of 10, the 25 calls below lead to 2 real yields, after calls 10 and 20.
    CTaskManager::CtmYielder yielder(10);
    const uint64_t before = CTaskManagerForTest::YieldCount();
    for (int i = 0; i < 25; ++i)
        yielder.CtmYield();
    EXPECT_EQ(CTaskManagerForTest::YieldCount() - before, 2u);
    CTaskManagerForTest::Reset();
}

// The sweep's hook: the nth yield from the hook on runs its action once,
// before the tasks due in that yield; a reset forgets it.
TEST(TaskManager, YieldHookRunsAtTheNthYieldBeforeItsTasks)
{
    CTaskManager& tm = CTaskManager::Instance();
    CTaskManagerForTest::Reset();
    std::vector<std::string> ran;
    // This yield comes before the hook exists, so it does not count toward its 2.
    tm.CtmYield(0);
    CTaskManagerForTest::OnYield(2, [&] { ran.push_back("hook"); });
    tm.Schedule(0, [&] { ran.push_back("first"); });
    // This is the first yield counted after the hook: only "first" runs.
    tm.CtmYield(0);
    EXPECT_FALSE(CTaskManagerForTest::YieldHookReached());
    tm.Schedule(0, [&] { ran.push_back("second"); });
    // This is the second counted yield: the hook runs before "second", which was due in the same
    // yield.
    tm.CtmYield(0);
    EXPECT_TRUE(CTaskManagerForTest::YieldHookReached());
    // A further yield adds nothing, because the hook runs only once.
    tm.CtmYield(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "hook", "second"}));

    CTaskManagerForTest::OnYield(1, [&] { ran.push_back("forgotten"); });
    // The reset drops the hook that has not run yet, so the next yield neither runs it nor marks
    // it reached.
    CTaskManagerForTest::Reset();
    tm.CtmYield(0);
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_FALSE(CTaskManagerForTest::YieldHookReached());
}

} // namespace zel::framework::test
