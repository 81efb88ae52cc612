#include "control/KelvaneResultsHandler.h"

#include <gtest/gtest.h>

#include "ProjectFixture.h"
#include "control/KelvaneResultLocator.h"
#include "core/ResultHelper.h"
#include "core/ResultHelperForTest.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using core::CResultHelper;
using core::CResultHelperForTest;
using core::ResultSubscription;

namespace {

/// The handler is a process singleton: each test starts and ends with no
/// subscriptions of the ids it uses.
class ResultsHandlerTest : public zel::test::ProjectTest {
protected:
    ResultsHandlerTest() { Drain(); }
    ~ResultsHandlerTest() override { Drain(); }

    void Drain()
    {
        for (uint32_t id : {2u, 5u, 7u})
            m_handler.HandleUnsubscribe(id);
        m_handler.UpdateSubscription();
        CResultHelperForTest::Reset();
    }

    /// The live and removed subscriptions of the last update, checked to be
    /// the same for the helper's three calls, in their order.
    std::pair<std::vector<ResultSubscription>, std::vector<ResultSubscription>> LastUpdate() const
    {
        const auto& calls = CResultHelperForTest::GetCalls();
        EXPECT_EQ(calls.size(), 3u);
        if (calls.size() < 3)
            return {};
        const size_t first = calls.size() - 3;
        for (size_t i = first; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].live, calls[first].live);
            EXPECT_EQ(calls[i].removed, calls[first].removed);
        }
        return {calls[first].live, calls[first].removed};
    }

    void Update()
    {
        CResultHelperForTest::Reset();
        m_handler.UpdateSubscription();
    }

    CKelvaneResultsHandler& m_handler = CKelvaneResultsHandler::Instance();
    const ResultSubscription m_a{0x06004000, {1}};
    const ResultSubscription m_b{0x06004000, {2}};
};

} // namespace

TEST_F(ResultsHandlerTest, NameTypesAndEmptyUpdate)
{
    EXPECT_STREQ(m_handler.GetName(), "CKelvaneResultsHandler");
    EXPECT_TRUE(m_handler.GetResultTypeVector().empty());
    m_handler.HandleRequest({});
    Update();
    const auto& calls = CResultHelperForTest::GetCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_STREQ(calls[0].operation, "AggregateSubscriptions");
    EXPECT_STREQ(calls[1].operation, "UpdateResultChildren");
    EXPECT_STREQ(calls[2].operation, "UpdateResultChildrenListeners");
    EXPECT_TRUE(calls[0].live.empty());
    EXPECT_TRUE(calls[0].removed.empty());
}

// Live subscriptions go by ascending id; a removed one is reported once.
TEST_F(ResultsHandlerTest, LiveByIdAndRemovedOnce)
{
    m_handler.HandleSubscribe(m_b, 5);
    m_handler.HandleSubscribe(m_a, 2);
    Update();
    EXPECT_EQ(LastUpdate().first, (std::vector<ResultSubscription>{m_a, m_b}));

    m_handler.HandleUnsubscribe(5);
    m_handler.HandleUnsubscribe(2);
    Update();
    EXPECT_TRUE(LastUpdate().first.empty());
    EXPECT_EQ(LastUpdate().second, (std::vector<ResultSubscription>{m_b, m_a}));
    Update();
    EXPECT_TRUE(LastUpdate().second.empty());
}

// Subscribing an id again replaces the live one, and while its earlier one
// waits as removed both are reported; an unknown id changes nothing.
TEST_F(ResultsHandlerTest, ResubscribeAndUnknownUnsubscribe)
{
    m_handler.HandleSubscribe(m_a, 7);
    m_handler.HandleSubscribe(m_b, 7);
    m_handler.HandleUnsubscribe(99);
    Update();
    EXPECT_EQ(LastUpdate().first, std::vector<ResultSubscription>{m_b});
    EXPECT_TRUE(LastUpdate().second.empty());

    m_handler.HandleUnsubscribe(7);
    m_handler.HandleUnsubscribe(7);
    m_handler.HandleSubscribe(m_a, 7);
    Update();
    EXPECT_EQ(LastUpdate().first, std::vector<ResultSubscription>{m_a});
    EXPECT_EQ(LastUpdate().second, std::vector<ResultSubscription>{m_b});
}

// The roots end at the first handle that names no object.
TEST_F(ResultsHandlerTest, LocatorStopsAtTheFirstUnknownRoot)
{
    const ResultSubscription subscription(core::CRouter::CLASS_ID,
                                          {m_fx.Project().GetObjectHandle(), 0x7FFFFFF0, m_fx.Port(0)->GetObjectHandle()});
    CKelvaneResultLocator locator;
    ScriptableVec found;
    locator.LocateObjects(subscription, found);
    EXPECT_EQ(found, (ScriptableVec{m_fx.Router(0), m_fx.Router(1)}));

    found.clear();
    locator.LocateObjects(ResultSubscription(core::CRouter::CLASS_ID, {m_fx.Port(0)->GetObjectHandle()}), found);
    EXPECT_TRUE(found.empty());
}

} // namespace zel::kelvane::test
