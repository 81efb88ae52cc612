// The path-finder registry and the network block's outbound-interface delegate.
#include <gtest/gtest.h>

#include "core/Ipv4If.h"
#include "core/NetworkBlock.h"
#include "core/PathFinderManager.h"
#include "framework/Scriptable.h"

namespace zel::core::test {

namespace {

// Stands in for a path finder: it counts its calls and grows paths by one empty entry per pair, so
// the size of the result shows whether it ran.
struct CCountingPathFinder {
    void Find(PathFinderManager::EndpointPairVec& pairs, PathFinderManager::EndpointVecVec& paths)
    {
        ++calls;
        // With 3 pairs and empty paths, paths ends at size 3, as the test expects.
        paths.resize(paths.size() + pairs.size());
    }
    int calls = 0;
};

// Target of the outbound-interface delegate: it records which block asked and returns a preset
// interface.
struct COutbound {
    CNetworkInterface* Answer(const CNetworkBlock* block)
    {
        asked = block;
        return answer;
    }
    CNetworkInterface* answer = nullptr;
    const CNetworkBlock* asked = nullptr;
};

} // namespace

// Catches a second registration that replaces the first, or a call of a name never registered.
TEST(PathFinderManager, FirstRegistrationHoldsAndIsCalled)
{
    CCountingPathFinder first;
    CCountingPathFinder second;
    PathFinderManager& manager = PathFinderManager::Instance();
    EXPECT_TRUE(manager.RegisterPathFinder("test.first", {&first, &CCountingPathFinder::Find}));
    // A second registration under the same name returns false, and the later FindPaths shows the
    // first finder is still the one called.
    EXPECT_FALSE(manager.RegisterPathFinder("test.first", {&second, &CCountingPathFinder::Find}));
    PathFinderManager::EndpointPairVec pairs(3);
    PathFinderManager::EndpointVecVec paths;
    EXPECT_TRUE(manager.FindPaths("test.first", pairs, paths));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(paths.size(), 3u);
    // An unknown name yields a null finder, and FindPaths on it returns false.
    EXPECT_EQ(manager.GetPathFinder("test.none"), nullptr);
    EXPECT_FALSE(manager.FindPaths("test.none", pairs, paths));
}

// Catches a block that answers through a cleared delegate or ignores the installed one.
TEST(NetworkBlock, OutboundInterfaceDelegate)
{
    auto* block = framework::CScriptableCreator().CreateT<CIpv4NetworkBlock>();
    auto* ipv4 = framework::CScriptableCreator().CreateT<CIpv4If>();
    COutbound owner;
    owner.answer = ipv4;
    // Before any delegate is set, the block answers null.
    EXPECT_EQ(block->GetUpperMostOutboundInterface(), nullptr);
    block->SetUpperMostOutboundInterfaceDelegate({&owner, &COutbound::Answer});
    EXPECT_EQ(block->GetUpperMostOutboundInterface(), ipv4);
    // The block passes itself to the delegate.
    EXPECT_EQ(owner.asked, block);
    block->ClearUpperMostOutboundInterfaceDelegate();
    EXPECT_EQ(block->GetUpperMostOutboundInterface(), nullptr);
    block->MarkDelete();
    ipv4->MarkDelete();
    framework::CScriptable::PurgeDeleted();
}

} // namespace zel::core::test
