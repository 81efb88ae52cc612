#include "frame/StatusUpdaterProxy.h"

#include <gtest/gtest.h>

#include <memory>

#include "frame/StatusUpdater.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"

namespace zel::kelvane::test {
namespace {

class CCountingUpdater : public CStatusUpdater {
public:
    int published = 0;

protected:
    void SetStatusImpl() override { ++published; }
};

// Catches a proxy that forwards to nothing (a crash) or answers true alone.
TEST(StatusUpdaterProxy, WithoutUpdaterAnswersFalseAndIgnoresStatus)
{
    CStatusUpdaterProxy proxy;
    EXPECT_FALSE(proxy.IsTimeForStatus(50.0));
    proxy.SetStatus("x");
    proxy.SetStatus("x", 10.0);
}

// Catches forwarding that loses the percentage or the answer.
TEST(StatusUpdaterProxy, ForwardsToTheAttachedUpdater)
{
    framework::CTaskManagerForTest::Reset();
    CCountingUpdater updater;
    CStatusUpdaterProxy proxy;
    proxy.SetStatusUpdater(&updater);
    proxy.SetStatus("routes", 12.0);
    EXPECT_EQ(updater.published, 1);
    EXPECT_EQ(updater.StatusToString(), "routes (12 %)");
    EXPECT_FALSE(proxy.IsTimeForStatus(15.0));
    EXPECT_TRUE(proxy.IsTimeForStatus(20.0));
    proxy.SetStatus("text");
    EXPECT_EQ(updater.StatusToString(), "text");
}

// Catches a dangling link either way: run under the address sanitizer, a
// write through a stale link to a destroyed proxy or updater fails.
TEST(StatusUpdaterProxy, WhicheverGoesFirstUnlinksTheOther)
{
    auto updater = std::make_unique<CCountingUpdater>();
    auto proxy = std::make_unique<CStatusUpdaterProxy>();
    proxy->SetStatusUpdater(updater.get());
    updater.reset();
    EXPECT_FALSE(proxy->IsTimeForStatus(90.0));
    proxy->SetStatus("after");

    updater = std::make_unique<CCountingUpdater>();
    proxy->SetStatusUpdater(updater.get());
    proxy.reset();
    updater.reset();

    // Replaced updater, and an updater moved to a second proxy.
    auto first = std::make_unique<CCountingUpdater>();
    auto second = std::make_unique<CCountingUpdater>();
    auto a = std::make_unique<CStatusUpdaterProxy>();
    auto b = std::make_unique<CStatusUpdaterProxy>();
    a->SetStatusUpdater(first.get());
    a->SetStatusUpdater(second.get());
    b->SetStatusUpdater(second.get());
    a->SetStatus("to nobody");
    EXPECT_EQ(second->published, 0);
    a.reset();
    first.reset();
    b->SetStatus("to second");
    EXPECT_EQ(second->published, 1);
    b.reset();
    second.reset();
}

} // namespace
} // namespace zel::kelvane::test
