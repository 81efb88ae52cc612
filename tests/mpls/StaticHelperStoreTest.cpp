// The static handler's helper store: helpers by interface handle and the
// sweep that frees those of deleted interfaces.
#include "mpls/StaticHelperStore.h"

#include <gtest/gtest.h>

#include <vector>

#include "MplsTestSupport.h"
#include "core/MplsIf.h"
#include "mpls/INetworkInterfaceInfoHelper.h"

namespace zel::kelvane::test {
namespace {

class StaticHelperStoreTest : public MplsProjectTest {
protected:
    /// A new interface with a helper from the store, attached as the handler attaches it.
    core::CMplsIf* Bound()
    {
        auto* mplsIf = Make<core::CMplsIf>(m_fx.Router(0));
        CINetworkInterfaceInfoHelper& helper = m_store.Emplace(*mplsIf);
        mplsIf->SetINetworkInterfaceInfo(&helper);
        return mplsIf;
    }

    CStaticHelperStore m_store;
};

// Catches a drop that leaves the helper attached or in the store, or drops
// another interface's helper.
TEST_F(StaticHelperStoreTest, DropFreesOnlyThatInterfacesHelper)
{
    core::CMplsIf* first = Bound();
    core::CMplsIf* second = Bound();
    core::CMplsIf* third = Bound();

    EXPECT_TRUE(m_store.Drop(first->GetObjectHandle()));
    EXPECT_FALSE(m_store.Drop(first->GetObjectHandle()));
    EXPECT_EQ(first->GetINetworkInterfaceInfo(), nullptr);
    EXPECT_FALSE(m_store.Contains(first->GetObjectHandle()));
    EXPECT_EQ(m_store.Size(), 2u);
    EXPECT_TRUE(m_store.Drop(third->GetObjectHandle()));
    EXPECT_EQ(third->GetINetworkInterfaceInfo(), nullptr);
    EXPECT_NE(second->GetINetworkInterfaceInfo(), nullptr);
    EXPECT_TRUE(m_store.Contains(second->GetObjectHandle()));
    EXPECT_EQ(m_store.Size(), 1u);
}

// Catches a sweep that never comes while calls go on, that frees a live
// interface's helper, or that touches a freed interface (the sanitizer build
// sees a use after free): after CALLS_PER_HELPER calls per helper held, the
// helpers of freed and of marked-deleted interfaces are gone, and a marked
// one no longer points to its helper.
TEST_F(StaticHelperStoreTest, SweepFreesTheHelpersOfDeletedInterfacesOnly)
{
    std::vector<core::CMplsIf*> live;
    std::vector<core::CMplsIf*> freed;
    std::vector<core::CMplsIf*> marked;
    for (int i = 0; i < 30; ++i) {
        std::vector<core::CMplsIf*>& kind = i % 3 == 0 ? live : i % 3 == 1 ? freed : marked;
        kind.push_back(Bound());
        m_store.CountCall();
    }
    std::vector<framework::ObjectHandle> freedHandles;
    for (core::CMplsIf* mplsIf : freed) {
        freedHandles.push_back(mplsIf->GetObjectHandle());
        mplsIf->MarkDelete();
    }
    framework::CScriptable::PurgeDeleted();
    for (core::CMplsIf* mplsIf : marked)
        mplsIf->MarkDelete();

    for (std::size_t call = 0; call <= CStaticHelperStore::CALLS_PER_HELPER * 30; ++call)
        m_store.CountCall();
    EXPECT_EQ(m_store.Size(), live.size());
    for (framework::ObjectHandle handle : freedHandles)
        EXPECT_FALSE(m_store.Contains(handle));
    for (core::CMplsIf* mplsIf : marked) {
        EXPECT_FALSE(m_store.Contains(mplsIf->GetObjectHandle()));
        EXPECT_EQ(mplsIf->GetINetworkInterfaceInfo(), nullptr);
    }
    for (core::CMplsIf* mplsIf : live) {
        EXPECT_TRUE(m_store.Contains(mplsIf->GetObjectHandle()));
        EXPECT_NE(mplsIf->GetINetworkInterfaceInfo(), nullptr);
    }
    framework::CScriptable::PurgeDeleted();
}

// Catches helpers outliving the store (the sanitizer build reports what
// they hold as leaked): the interfaces still held lose their helpers with
// the store.
TEST_F(StaticHelperStoreTest, TheStoreFreesTheHelpersItHolds)
{
    auto* mplsIf = Make<core::CMplsIf>(m_fx.Router(0));
    {
        CStaticHelperStore store;
        for (int i = 0; i < 300; ++i)
            store.Emplace(*Make<core::CMplsIf>(m_fx.Router(0))).GetBindInfo()->lspInfoVc.resize(1);
        CINetworkInterfaceInfoHelper& helper = store.Emplace(*mplsIf);
        mplsIf->SetINetworkInterfaceInfo(&helper);
    }
    EXPECT_EQ(mplsIf->GetINetworkInterfaceInfo(), nullptr);
}

} // namespace
} // namespace zel::kelvane::test
