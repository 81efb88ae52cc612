// The default encapsulation picker: which registered pickers a pair of
// endpoints reaches by the VPN kinds of its ends, in which order, and what
// the run keeps when pickers, end-of-picker delegates or endpoints change
// under it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "MplsTestSupport.h"
#include "TestRouterConfig.h"
#include "core/Ipv4If.h"
#include "core/MplsIf.h"
#include "core/NetworkBlock.h"
#include "core/PathFinderManager.h"
#include "core/Router.h"
#include "framework/Exceptions.h"
#include "framework/LoggerForTest.h"
#include "framework/PlatformMeta.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"
#include "model/VpnSiteInfo6Pe.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "model/VpnSiteInfoVplsBgp.h"
#include "model/VpnSiteInfoVplsLdp.h"
#include "mpls/MplsDefaultEncapPicker.h"
#include "mpls/MplsTrafficBindingUtility.h"

namespace zel::kelvane::test {

using Picker = CMplsDefaultEncapPicker;
using testing::ElementsAre;

namespace {

/// A registered picker: answers with its endpoint (or null) and records what it saw.
struct CTestPicker {
    core::CNetworkEndpoint* Pick(Picker::EndpointPair pair, Picker::VpnInfo_t* vpnInfo, void* context)
    {
        ++calls;
        pairs.push_back(pair);
        // Reads what it is handed, as a plug-in's picker does.
        names.push_back(pair.first->GetName() + pair.second->GetName() +
                        (vpnInfo ? vpnInfo->srcSite->GetName() + vpnInfo->dstSite->GetName() : ""));
        encapIndex.push_back(vpnInfo ? static_cast<int>(vpnInfo->encapIndex) : -1);
        contexts.push_back(context);
        if (vpnInfo)
            lastVpnInfo = *vpnInfo;
        if (context)
            lastRouters = *static_cast<Picker::AdvertiseRouterInfo_t*>(context);
        if (onCall)
            onCall();
        return answer;
    }
    void End()
    {
        ++ends;
        if (onEnd)
            onEnd();
    }

    core::CNetworkEndpoint* answer = nullptr;
    int calls = 0;
    int ends = 0;
    std::vector<Picker::EndpointPair> pairs;
    std::vector<std::string> names;
    std::vector<int> encapIndex;
    std::vector<void*> contexts;
    Picker::VpnInfo_t lastVpnInfo;
    Picker::AdvertiseRouterInfo_t lastRouters;
    std::function<void()> onCall;
    std::function<void()> onEnd;
};

/// A router configuration that names one advertising router per endpoint.
class CAdvertisingConfig : public zel::test::CTestRouterConfig {
public:
    static constexpr framework::ClassId CLASS_ID = 0x0FF0B000;
    static const framework::CMetaClass& GetMetaClassStatic()
    {
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "AdvertisingConfig", &zel::test::CTestRouterConfig::GetMetaClassStatic(),
            &framework::CreatePlatformObject<CAdvertisingConfig>, &framework::DestroyPlatformObject, {});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
    bool GetAdvertiseRouterFromEndpoint(core::CNetworkEndpoint*, std::vector<common::CIpAddress>& routers) override
    {
        routers.push_back(m_advertised);
        // A copy: the protocol's own code may free this configuration.
        if (const std::function<void()> hook = m_onAdvertise)
            hook();
        return true;
    }
    common::CIpAddress m_advertised;
    std::function<void()> m_onAdvertise;

protected:
    ZEL_PLATFORM_CREATABLE;
    CAdvertisingConfig() = default;
};

} // namespace

class EncapPicker : public MplsProjectTest {
protected:
    void SetUp() override
    {
        for (int id = 0; id < 3; ++id) {
            m_pickers[id].answer = Make<core::CMplsIf>(m_fx.Router(0), "encap " + std::to_string(id));
            m_encaps[id] = m_pickers[id].answer;
        }
    }
    void TearDown() override
    {
        for (int id = 0; id < 4; ++id) {
            Picker::Instance().UnregisterEncapPicker(static_cast<Picker::EnumPickerPlugInId>(id));
            Picker::Instance().UnregisterEndOfEncapPicker(static_cast<Picker::EnumPickerPlugInId>(id));
        }
    }

    void Register(std::initializer_list<int> ids)
    {
        for (int id : ids)
            Picker::Instance().RegisterEncapPicker(static_cast<Picker::EnumPickerPlugInId>(id),
                                                   {&m_pickers[id], &CTestPicker::Pick});
    }
    /// An interface on a router of its own, in a VPN site of class T (none when T is void).
    template <class Site>
    core::CNetworkEndpoint* Endpoint()
    {
        auto* router = m_fx.AddRouter(m_fx.Port(0), "R");
        auto* ipv4 = Make<core::CIpv4If>(router, "if");
        if constexpr (!std::is_void_v<Site>)
            Relate(*router, *Make<Site>(), core::REL_VPN_SITE_INFO);
        return ipv4;
    }
    Picker::EndpointVec RunOne(Picker::EndpointPair pair)
    {
        Picker::EndpointPairVec pairs{pair};
        Picker::EndpointVecVec lists;
        Picker::Instance().MplsEncapPicker(pairs, lists);
        EXPECT_EQ(lists.size(), 1u);
        return lists.empty() ? Picker::EndpointVec{} : lists[0];
    }
    std::vector<int> Calls() const { return {m_pickers[0].calls, m_pickers[1].calls, m_pickers[2].calls, m_pickers[3].calls}; }

    CTestPicker m_pickers[4];
    core::CNetworkEndpoint* m_encaps[3] = {};
};

// Catches a VPN pair sent to the wrong first picker, or an unsupported pair that gets an encapsulation.
TEST_F(EncapPicker, VpnKindsChooseTheFirstPicker)
{
    Register({0, 1, 2});
    core::CNetworkEndpoint* const* e = m_encaps;
    struct Row {
        const char* what;
        Picker::EndpointPair pair;
        Picker::EndpointVec list;
    };
    const Row rows[] = {
        {"vpls ldp", {Endpoint<CVpnSiteInfoVplsLdp>(), Endpoint<CVpnSiteInfoVplsLdp>()}, {e[0], e[1]}},
        {"vpls bgp", {Endpoint<CVpnSiteInfoVplsBgp>(), Endpoint<CVpnSiteInfoVplsBgp>()}, {e[2], e[1]}},
        {"rfc 2547", {Endpoint<CVpnSiteInfoRfc2547>(), Endpoint<CVpnSiteInfoRfc2547>()}, {e[2], e[1]}},
        {"6pe", {Endpoint<CVpnSiteInfo6Pe>(), Endpoint<CVpnSiteInfo6Pe>()}, {e[2], e[1]}},
        {"ldp and bgp", {Endpoint<CVpnSiteInfoVplsLdp>(), Endpoint<CVpnSiteInfoVplsBgp>()}, {}},
        {"rfc 2547 and 6pe", {Endpoint<CVpnSiteInfoRfc2547>(), Endpoint<CVpnSiteInfo6Pe>()}, {}},
        {"one end without vpn", {Endpoint<CVpnSiteInfoRfc2547>(), Endpoint<void>()}, {e[1]}},
        {"no vpn", {Endpoint<void>(), Endpoint<void>()}, {e[1]}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RunOne(row.pair), row.list) << row.what;
    const std::vector<std::string> log = MplsLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "The selected VPN is not supported by default mpls encapsulator picker"),
              2);
    EXPECT_EQ(m_pickers[1].lastVpnInfo.srcSite != nullptr, true);
    EXPECT_EQ(m_pickers[1].lastVpnInfo.port, m_fx.Port(0));
}

// Catches a pair whose first end has no VPN that skips the second end's VPN
// look-up, and so its trace lines, and a lookup that loses or reorders its
// lines when it asks the level once.
TEST_F(EncapPicker, SecondEndIsLookedUpWithoutAFirstSite)
{
    Register({1});
    const Picker::EndpointPair pair{Endpoint<void>(), Endpoint<CVpnSiteInfoRfc2547>()};
    framework::BLLLoggerFactoryForTest::ClearCaptured();
    EXPECT_EQ(RunOne(pair), (Picker::EndpointVec{m_encaps[1]}));
    const auto trace = [](const char* what, const char* operation) {
        return std::string("***************") + what + " MplsTrafficBindingUtility " + operation + "()************";
    };
    const std::string config = "GetEndpointRouterConfig";
    EXPECT_THAT(MplsLog(), ElementsAre(trace("Start", "GetVpnInfo"), trace("Start", "GetVpnInfo"),
                                       trace("Start", config.c_str()), "Endpoint is type of interface",
                                       trace("End", config.c_str()), trace("Start", config.c_str()),
                                       "Endpoint is type of interface", trace("End", config.c_str())));
}

// Catches a tunnel picker without its advertising routers, or a last resort asked with a context.
TEST_F(EncapPicker, PairWithoutVpnTunnelThenLdp)
{
    Register({0, 1});
    m_pickers[1].answer = nullptr;
    auto* config = m_fx.AddProtocolConfig<CAdvertisingConfig>(m_fx.Router(0), "cfg");
    config->m_advertised = common::CIpAddress(0x0A000009);
    auto* block = Make<core::CIpv4NetworkBlock>(config, "block");
    const Picker::EndpointPair pair{block, Endpoint<void>()};
    EXPECT_THAT(RunOne(pair), ElementsAre(m_encaps[0]));
    ASSERT_EQ(m_pickers[1].calls, 1);
    EXPECT_NE(m_pickers[1].contexts[0], nullptr);
    EXPECT_THAT(m_pickers[1].lastRouters.srcAdvertiseRouters, ElementsAre(common::CIpAddress(0x0A000009)));
    EXPECT_TRUE(m_pickers[1].lastRouters.dstAdvertiseRouters.empty());
    ASSERT_EQ(m_pickers[0].calls, 1);
    EXPECT_EQ(m_pickers[0].contexts[0], nullptr);
    EXPECT_EQ(m_pickers[0].encapIndex[0], -1);
    EXPECT_EQ(m_pickers[0].pairs[0], pair);
}

// Catches a VPN pair that asks a picker before all three are known to be registered.
TEST_F(EncapPicker, MissingBackupAsksNoPicker)
{
    Register({1, 2});
    EXPECT_TRUE(RunOne({Endpoint<CVpnSiteInfoRfc2547>(), Endpoint<CVpnSiteInfoRfc2547>()}).empty());
    EXPECT_EQ(Calls(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_THAT(MplsLog(), testing::Contains("Unable to find backup resolver (0) for the 2nd encap"));
    Picker::Instance().UnregisterEncapPicker(Picker::BGP_PICKER_PLUGIN);
    RunOne({Endpoint<CVpnSiteInfo6Pe>(), Endpoint<CVpnSiteInfo6Pe>()});
    EXPECT_THAT(MplsLog(), testing::Contains("Unable to find resolver (2) for the 1st encap"));
}

// Catches a backup not asked, a second picker that sees encapIndex 0, or a half list left after a failure.
TEST_F(EncapPicker, SecondEncapFallsBackToTheBackup)
{
    Register({0, 1, 2});
    m_pickers[1].answer = nullptr;
    const Picker::EndpointPair pair{Endpoint<CVpnSiteInfoVplsBgp>(), Endpoint<CVpnSiteInfoVplsBgp>()};
    EXPECT_THAT(RunOne(pair), ElementsAre(m_encaps[2], m_encaps[0]));
    EXPECT_THAT(m_pickers[2].encapIndex, ElementsAre(0));
    EXPECT_THAT(m_pickers[1].encapIndex, ElementsAre(1));
    EXPECT_THAT(m_pickers[0].encapIndex, ElementsAre(1));

    m_pickers[0].answer = nullptr;
    EXPECT_TRUE(RunOne(pair).empty());
    EXPECT_THAT(MplsLog(), testing::Contains("Unable to resolve 2nd encap for the VPN by resolver 1 and resolver 0"));
    m_pickers[2].answer = nullptr;
    EXPECT_TRUE(RunOne(pair).empty());
    EXPECT_THAT(MplsLog(), testing::Contains("Unable to resolve 2nd encap for the VPN by resolver 2"));
}

// Catches a second registration under one id that replaces the first or is not refused with its text.
TEST_F(EncapPicker, SecondRegistrationIsRefused)
{
    Register({3});
    EXPECT_THAT([&] { Register({3}); }, testing::ThrowsMessage<framework::CZelInvalidArgument>(
                                            testing::StrEq("Fail to register Encapsulator picker for: 3")));
    const Picker::EndOfEncapPickerDelegate end(&m_pickers[3], &CTestPicker::End);
    Picker::Instance().RegisterEndOfEncapPicker(Picker::BGP_PICKER_PLUGIN, end);
    EXPECT_THAT([&] { Picker::Instance().RegisterEndOfEncapPicker(Picker::BGP_PICKER_PLUGIN, end); },
                testing::ThrowsMessage<framework::CZelInvalidArgument>(
                    testing::StrEq("Fail to register End Of Encapsulator picker for: 2")));
    EXPECT_THAT(MplsLog(framework::LOG_ERROR), ElementsAre("Fail to register Encapsulator picker for: 3",
                                                           "Fail to register End Of Encapsulator picker for: 2"));
    EXPECT_THAT(MplsLog(), testing::IsSupersetOf({"Registered Encapsulator picker for: 3",
                                                  "Registered End Of Encapsulator picker for: 2"}));

    // An id that every run asks: the refused picker is never called.
    Register({1});
    CTestPicker refused;
    EXPECT_THROW(Picker::Instance().RegisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN, {&refused, &CTestPicker::Pick}),
                 framework::CZelInvalidArgument);
    EXPECT_THAT(RunOne({Endpoint<void>(), Endpoint<void>()}), ElementsAre(m_encaps[1]));
    EXPECT_EQ(refused.calls, 0);
}

// Catches a run that clears the caller's lists, skips the end-of-picker
// delegates on an empty run, or is not reached as the "default" path finder.
TEST_F(EncapPicker, EmptyRunStillEndsThroughTheDefaultPathFinder)
{
    Picker::Instance();
    Picker::Instance().RegisterEndOfEncapPicker(Picker::LDP_PICKER_PLUGIN, {&m_pickers[0], &CTestPicker::End});
    Picker::Instance().RegisterEndOfEncapPicker(static_cast<Picker::EnumPickerPlugInId>(3),
                                                {&m_pickers[3], &CTestPicker::End});
    Picker::EndpointPairVec pairs;
    Picker::EndpointVecVec lists(2);
    EXPECT_TRUE(core::PathFinderManager::Instance().FindPaths("default", pairs, lists));
    EXPECT_EQ(lists.size(), 2u);
    EXPECT_EQ(m_pickers[0].ends, 1);
    EXPECT_EQ(m_pickers[3].ends, 1);
}

// Catches a missing or misplaced yield, and an endpoint freed during a yield
// that is still handed to a picker.
TEST_F(EncapPicker, YieldsEveryThousandPairsAndSkipsWhatIsGone)
{
    Register({1});
    core::CNetworkEndpoint* a = Endpoint<void>();
    core::CNetworkEndpoint* b = Endpoint<void>();
    core::CNetworkEndpoint* doomed = Endpoint<void>();
    Picker::EndpointPairVec pairs(2500, {a, b});
    pairs[1500] = {a, doomed};
    framework::CTaskManager& tasks = framework::CTaskManager::Instance();
    tasks.Schedule(0, [doomed] {
        doomed->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    });
    const uint64_t before = framework::CTaskManagerForTest::YieldCount();
    m_pickers[1].onCall = [&] {
        if (m_pickers[1].calls == 999) {
            EXPECT_EQ(framework::CTaskManagerForTest::YieldCount(), before) << "no yield before the 1000th pair";
        }
        if (m_pickers[1].calls == 1000) {
            EXPECT_EQ(framework::CTaskManagerForTest::YieldCount(), before + 1) << "one yield before the 1000th pair";
        }
    };
    Picker::EndpointVecVec lists;
    Picker::Instance().MplsEncapPicker(pairs, lists);
    EXPECT_EQ(framework::CTaskManagerForTest::YieldCount(), before + 2);
    ASSERT_EQ(lists.size(), 2500u);
    EXPECT_TRUE(lists[1500].empty());
    EXPECT_THAT(lists[1499], ElementsAre(m_encaps[1]));
    EXPECT_THAT(lists[2499], ElementsAre(m_encaps[1]));
    EXPECT_EQ(m_pickers[1].calls, 2499);
    EXPECT_THAT(MplsLog(), testing::Contains("An endpoint of pair 1500 is gone; the pair gets no encapsulation"));
}

enum class Freed {
    EARLIER_ENCAP,   ///< the first encapsulation of the VPN pairs before the yield
    EARLIER_TUNNEL,  ///< the tunnel's before the yield: a VPN pair's second, another pair's only one
    LATER_ENDPOINT,  ///< the second endpoint of pair 1501, after the yield
    PICKERS_ROUTER,  ///< the router under which every picker's encapsulations sit
};

struct FreedRow {
    const char* name;
    Freed target;
    bool purge; ///< freed as well as marked deleted
};

const FreedRow s_freedRows[] = {
    {"EarlierEncapsulationDeleted", Freed::EARLIER_ENCAP, false},
    {"EarlierEncapsulationFreed", Freed::EARLIER_ENCAP, true},
    {"EarlierTunnelDeleted", Freed::EARLIER_TUNNEL, false},
    {"EarlierTunnelFreed", Freed::EARLIER_TUNNEL, true},
    {"LaterEndpointDeleted", Freed::LATER_ENDPOINT, false},
    {"LaterEndpointFreed", Freed::LATER_ENDPOINT, true},
    {"PickersRouterDeleted", Freed::PICKERS_ROUTER, false},
    {"PickersRouterFreed", Freed::PICKERS_ROUTER, true},
};

class EncapPickerFreedAtTheYield : public EncapPicker, public ::testing::WithParamInterface<FreedRow> {};

// Catches lists that hold an object deleted or freed by another task during
// the run's yield (an encapsulation collected before it, or one that goes
// with its router), a VPN list left with one encapsulation of two, and a
// deleted but not yet freed endpoint still handed to the pickers.
TEST_P(EncapPickerFreedAtTheYield, NoListHoldsIt)
{
    const FreedRow& row = GetParam();
    Register({0, 1, 2});
    core::CRouter* pickersRouter = m_fx.AddRouter(m_fx.Port(0), "Pickers");
    core::CNetworkEndpoint* encaps[3];
    core::CNetworkEndpoint* successors[3];
    for (int id = 0; id < 3; ++id) {
        encaps[id] = m_pickers[id].answer = Make<core::CMplsIf>(pickersRouter, "encap " + std::to_string(id));
        successors[id] = Make<core::CMplsIf>(m_fx.Router(1), "successor " + std::to_string(id));
    }
    const Picker::EndpointPair vpn{Endpoint<CVpnSiteInfoRfc2547>(), Endpoint<CVpnSiteInfoRfc2547>()};
    const Picker::EndpointPair plain{Endpoint<void>(), Endpoint<void>()};
    core::CNetworkEndpoint* doomed = Endpoint<void>();
    constexpr size_t DOOMED_PAIR = 1501;
    Picker::EndpointPairVec pairs(2500);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = i % 2 == 0 ? vpn : plain;
    pairs[DOOMED_PAIR] = {plain.first, doomed};

    framework::CScriptable* target = pickersRouter;
    if (row.target == Freed::EARLIER_ENCAP)
        target = encaps[Picker::BGP_PICKER_PLUGIN];
    if (row.target == Freed::EARLIER_TUNNEL)
        target = encaps[Picker::TUNNEL_PICKER_PLUGIN];
    if (row.target == Freed::LATER_ENDPOINT)
        target = doomed;
    // What the pickers answer once their encapsulations are gone.
    std::vector<int> replaced;
    if (row.target == Freed::EARLIER_ENCAP)
        replaced = {Picker::BGP_PICKER_PLUGIN};
    if (row.target == Freed::EARLIER_TUNNEL)
        replaced = {Picker::TUNNEL_PICKER_PLUGIN};
    if (row.target == Freed::PICKERS_ROUTER)
        replaced = {0, 1, 2};
    framework::CTaskManager::Instance().Schedule(0, [&] {
        target->MarkDelete();
        if (row.purge)
            framework::CScriptable::PurgeDeleted();
        for (int id : replaced)
            m_pickers[id].answer = successors[id];
    });

    Picker::EndpointVecVec lists;
    Picker::Instance().MplsEncapPicker(pairs, lists);
    ASSERT_EQ(lists.size(), pairs.size());

    const auto isReplaced = [&](int id) { return std::find(replaced.begin(), replaced.end(), id) != replaced.end(); };
    size_t wrong = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::vector<int> ids = i % 2 == 0 ? std::vector<int>{2, 1} : std::vector<int>{1};
        // The first yield comes before the 1000th pair, index 999.
        const bool afterYield = i >= 999;
        Picker::EndpointVec expected;
        for (int id : ids)
            expected.push_back(afterYield && isReplaced(id) ? successors[id] : encaps[id]);
        // A list that lost one of its encapsulations is dropped whole.
        const bool lost = !afterYield && std::any_of(ids.begin(), ids.end(), isReplaced);
        if (lost || (row.target == Freed::LATER_ENDPOINT && i == DOOMED_PAIR))
            expected.clear();
        if (lists[i] != expected && ++wrong == 1)
            ADD_FAILURE() << "pair " << i << " got " << testing::PrintToString(lists[i]) << ", expected "
                          << testing::PrintToString(expected);
    }
    EXPECT_EQ(wrong, 0u);
    if (row.target == Freed::LATER_ENDPOINT) {
        EXPECT_EQ(std::count(m_pickers[1].pairs.begin(), m_pickers[1].pairs.end(), pairs[DOOMED_PAIR]), 0)
            << "a picker was handed the deleted endpoint";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, EncapPickerFreedAtTheYield, ::testing::ValuesIn(s_freedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Catches a run nested in a picker (a plug-in that finds paths while it
// picks) that takes the handles of the run it is nested in: the outer run
// then looks its endpoints up after a yield by the nested run's handles and
// hands a picker an endpoint freed meanwhile.
TEST_F(EncapPicker, RunNestedInAPickerKeepsItsOwnHandles)
{
    Register({1});
    core::CNetworkEndpoint* a = Endpoint<void>();
    core::CNetworkEndpoint* b = Endpoint<void>();
    core::CNetworkEndpoint* doomed = Endpoint<void>();
    core::CNetworkEndpoint* c = Endpoint<void>();
    constexpr size_t DOOMED_PAIR = 1500;
    Picker::EndpointPairVec pairs(2500, {a, b});
    pairs[DOOMED_PAIR] = {a, doomed};
    // Longer than the outer run's pairs up to the doomed one.
    const Picker::EndpointPairVec nestedPairs(2000, {c, c});
    Picker::EndpointVecVec nestedLists;
    m_pickers[1].onCall = [&] {
        if (m_pickers[1].calls != 10)
            return;
        Picker::EndpointPairVec copy = nestedPairs;
        Picker::Instance().MplsEncapPicker(copy, nestedLists);
    };
    // Runs at the nested run's first yield.
    framework::CTaskManager::Instance().Schedule(0, [doomed] {
        doomed->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    });
    Picker::EndpointVecVec lists;
    Picker::Instance().MplsEncapPicker(pairs, lists);

    ASSERT_EQ(lists.size(), pairs.size());
    for (size_t i = 0; i < lists.size(); ++i)
        ASSERT_EQ(lists[i], i == DOOMED_PAIR ? Picker::EndpointVec{} : Picker::EndpointVec{m_encaps[1]}) << i;
    ASSERT_EQ(nestedLists.size(), nestedPairs.size());
    EXPECT_TRUE(std::all_of(nestedLists.begin(), nestedLists.end(),
                            [&](const Picker::EndpointVec& list) { return list == Picker::EndpointVec{m_encaps[1]}; }));
    EXPECT_EQ(std::count(m_pickers[1].pairs.begin(), m_pickers[1].pairs.end(), Picker::EndpointPair{a, doomed}), 0);
}

namespace {

const bool s_frees[] = {false, true};

} // namespace

// Catches a pair whose endpoint was deleted by the code a run calls (a
// picker, while an earlier pair was picked; a router configuration's
// GetAdvertiseRouterFromEndpoint, for its own pair's far end or the ends'
// router) and which is still looked at or handed to a picker: freed memory
// once the endpoint is freed. The pairs around it are served.
TEST_F(EncapPicker, PairWithoutVpnDeletedByTheCallsOfTheRunGetsNothing)
{
    enum class Victim { LATER_PAIRS_END, FAR_END, ENDS_ROUTER };
    const struct {
        const char* name;
        Victim victim;
        const char* line;
    } rows[] = {
        {"the tunnel picker deletes a later pair's end", Victim::LATER_PAIRS_END,
         "An endpoint of pair 1 is gone; the pair gets no encapsulation"},
        {"GetAdvertiseRouterFromEndpoint deletes the far end", Victim::FAR_END,
         "An object handed to GetAdvertiseRouterFromEndpoint is gone; the pair gets no encapsulation"},
        {"GetAdvertiseRouterFromEndpoint deletes the ends' router", Victim::ENDS_ROUTER,
         "An object handed to GetAdvertiseRouterFromEndpoint is gone; the pair gets no encapsulation"},
    };
    Register({0, 1});
    for (const auto& row : rows) {
        for (const bool free : s_frees) {
            SCOPED_TRACE(std::string(row.name) + (free ? ", freed" : ", marked deleted"));
            core::CRouter* router = m_fx.AddRouter(m_fx.Port(0), "Ends");
            auto* config = m_fx.AddProtocolConfig<CAdvertisingConfig>(router, "cfg");
            core::CNetworkEndpoint* near = Make<core::CIpv4NetworkBlock>(config, "near");
            core::CNetworkEndpoint* far = Make<core::CIpv4If>(router, "far");
            const Picker::EndpointPair plain{Endpoint<void>(), Endpoint<void>()};
            Picker::EndpointPairVec pairs{plain, {near, far}, plain};
            const framework::ObjectHandle victim =
                row.victim == Victim::ENDS_ROUTER ? router->GetObjectHandle() : far->GetObjectHandle();
            if (row.victim == Victim::LATER_PAIRS_END)
                m_pickers[1].onCall = [&] {
                    if (m_pickers[1].calls == 1)
                        framework::RemoveObjectForTest(victim, framework::RemovalOfForTest(free));
                };
            else
                config->m_onAdvertise = [victim, free] {
                    framework::RemoveObjectForTest(victim, framework::RemovalOfForTest(free));
                };
            m_pickers[1].calls = m_pickers[0].calls = 0;

            Picker::EndpointVecVec lists;
            Picker::Instance().MplsEncapPicker(pairs, lists);
            EXPECT_THAT(lists, ElementsAre(ElementsAre(m_encaps[1]), testing::IsEmpty(), ElementsAre(m_encaps[1])));
            EXPECT_EQ(Calls(), (std::vector<int>{0, 2, 0, 0})) << "only the other pairs reach a picker";
            EXPECT_THAT(MplsLog(), testing::Contains(row.line));
            m_pickers[1].onCall = nullptr;
            framework::CScriptable::PurgeDeleted();
        }
    }
}

// Catches a VPN pair whose first picker deleted what the next picker is
// handed (the far end, the destination's VPN site) and which still asks the
// next picker (freed memory once they are freed), and a list that keeps a
// first encapsulation the second picker deleted.
TEST_F(EncapPicker, VpnPairDeletedByItsPickersGetsNothing)
{
    enum class Victim { FAR_END, DESTINATION_SITE, FIRST_ENCAPSULATION };
    const struct {
        const char* name;
        Victim victim;
        int deleter; ///< the picker that deletes it
        std::vector<int> calls;
        const char* line;
    } rows[] = {
        {"the 1st picker deletes the far end", Victim::FAR_END, 2, {0, 1, 1, 0},
         "An object handed to the 1st picker is gone; the pair gets no encapsulation"},
        {"the 1st picker deletes the destination site", Victim::DESTINATION_SITE, 2, {0, 1, 1, 0},
         "An object handed to the 1st picker is gone; the pair gets no encapsulation"},
        {"the 2nd picker deletes the 1st encapsulation", Victim::FIRST_ENCAPSULATION, 1, {0, 2, 1, 0},
         "The 1st encap went while the 2nd was picked; the pair gets no encapsulation"},
    };
    Register({0, 1, 2});
    for (const auto& row : rows) {
        for (const bool free : s_frees) {
            SCOPED_TRACE(std::string(row.name) + (free ? ", freed" : ", marked deleted"));
            const Picker::EndpointPair vpn{Endpoint<CVpnSiteInfoRfc2547>(), Endpoint<CVpnSiteInfoRfc2547>()};
            const Picker::EndpointPair plain{Endpoint<void>(), Endpoint<void>()};
            Picker::EndpointPairVec pairs{vpn, plain};
            // A first encapsulation of its own, so that the next rows keep theirs.
            core::CNetworkEndpoint* first = Make<core::CMplsIf>(m_fx.Router(0), "first");
            m_pickers[2].answer = first;
            framework::ObjectHandle victim = first->GetObjectHandle();
            if (row.victim == Victim::FAR_END)
                victim = vpn.second->GetObjectHandle();
            if (row.victim == Victim::DESTINATION_SITE)
                victim = CMplsTrafficBindingUtility::Instance().GetVpnInfo(vpn.second)->GetObjectHandle();
            CTestPicker& deleter = m_pickers[row.deleter];
            deleter.onCall = [&deleter, victim, free] {
                if (deleter.calls == 1)
                    framework::RemoveObjectForTest(victim, framework::RemovalOfForTest(free));
            };
            for (CTestPicker& picker : m_pickers)
                picker.calls = 0;

            Picker::EndpointVecVec lists;
            Picker::Instance().MplsEncapPicker(pairs, lists);
            EXPECT_THAT(lists, ElementsAre(testing::IsEmpty(), ElementsAre(m_encaps[1])));
            EXPECT_EQ(Calls(), row.calls);
            EXPECT_THAT(MplsLog(), testing::Contains(row.line));
            deleter.onCall = nullptr;
            framework::CScriptable::PurgeDeleted();
        }
    }
}

// Catches a list handed back with an encapsulation deleted after it was
// picked, by a later pair's picker or by an end-of-picker delegate, in a run
// too short to yield.
TEST_F(EncapPicker, EncapsulationDeletedLaterInTheRunLeavesItsListEmpty)
{
    Register({1});
    Picker::Instance().RegisterEndOfEncapPicker(Picker::TUNNEL_PICKER_PLUGIN, {&m_pickers[1], &CTestPicker::End});
    for (const bool byEndOfPicker : {false, true}) {
        for (const bool free : s_frees) {
            SCOPED_TRACE(std::string(byEndOfPicker ? "end-of-picker" : "later picker") +
                         (free ? ", freed" : ", marked deleted"));
            core::CNetworkEndpoint* doomed = Make<core::CMplsIf>(m_fx.Router(0), "doomed");
            core::CNetworkEndpoint* successor = Make<core::CMplsIf>(m_fx.Router(0), "successor");
            m_pickers[1].answer = doomed;
            m_pickers[1].calls = 0;
            const framework::ObjectHandle victim = doomed->GetObjectHandle();
            const auto deleteIt = [&] {
                framework::RemoveObjectForTest(victim, framework::RemovalOfForTest(free));
                m_pickers[1].answer = successor;
            };
            m_pickers[1].onCall = [&] {
                if (!byEndOfPicker && m_pickers[1].calls == 2)
                    deleteIt();
            };
            m_pickers[1].onEnd = [&] {
                if (byEndOfPicker)
                    deleteIt();
            };
            const Picker::EndpointPair pair{Endpoint<void>(), Endpoint<void>()};
            Picker::EndpointPairVec pairs(3, pair);

            Picker::EndpointVecVec lists;
            Picker::Instance().MplsEncapPicker(pairs, lists);
            if (byEndOfPicker)
                EXPECT_THAT(lists, ElementsAre(testing::IsEmpty(), testing::IsEmpty(), testing::IsEmpty()));
            else
                EXPECT_THAT(lists, ElementsAre(testing::IsEmpty(), ElementsAre(successor), ElementsAre(successor)));
            EXPECT_THAT(MplsLog(), testing::Contains("An encapsulation of pair 0 is gone; the pair gets no encapsulation"));
            framework::CScriptable::PurgeDeleted();
        }
    }
}

// Catches a run broken by a picker or end-of-picker delegate that registers or unregisters during it.
TEST_F(EncapPicker, RegistrationsDuringTheRun)
{
    Register({1});
    m_pickers[1].onCall = [] { Picker::Instance().UnregisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN); };
    CTestPicker late;
    m_pickers[0].onEnd = [&] {
        Picker::Instance().UnregisterEndOfEncapPicker(Picker::LDP_PICKER_PLUGIN);
        Picker::Instance().UnregisterEndOfEncapPicker(Picker::TUNNEL_PICKER_PLUGIN);
        Picker::Instance().RegisterEndOfEncapPicker(Picker::BGP_PICKER_PLUGIN, {&late, &CTestPicker::End});
    };
    Picker::Instance().RegisterEndOfEncapPicker(Picker::LDP_PICKER_PLUGIN, {&m_pickers[0], &CTestPicker::End});
    Picker::Instance().RegisterEndOfEncapPicker(Picker::TUNNEL_PICKER_PLUGIN, {&m_pickers[1], &CTestPicker::End});
    const Picker::EndpointPair pair{Endpoint<void>(), Endpoint<void>()};
    Picker::EndpointPairVec pairs{pair, pair};
    Picker::EndpointVecVec lists;
    Picker::Instance().MplsEncapPicker(pairs, lists);
    EXPECT_THAT(lists, ElementsAre(ElementsAre(m_encaps[1]), testing::IsEmpty()));
    EXPECT_EQ(m_pickers[0].ends, 1);
    EXPECT_EQ(m_pickers[1].ends, 1) << "the snapshot still holds it";
    EXPECT_EQ(late.ends, 0) << "registered after the snapshot";
}

// Catches a copy assignment that copies no registration, keeps what the copy
// held before, or leaves the copy sharing the registrations of its source.
TEST_F(EncapPicker, CopyAssignmentTakesTheRegistrations)
{
    Picker copy(Picker::Instance());
    copy.RegisterEncapPicker(Picker::LDP_PICKER_PLUGIN, {&m_pickers[0], &CTestPicker::Pick});
    Register({1});
    m_pickers[1].answer = nullptr;
    Picker::Instance().RegisterEndOfEncapPicker(Picker::BGP_PICKER_PLUGIN, {&m_pickers[2], &CTestPicker::End});
    copy = Picker::Instance();
    Picker::Instance().UnregisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN);
    Picker::Instance().UnregisterEndOfEncapPicker(Picker::BGP_PICKER_PLUGIN);

    Picker::EndpointPairVec pairs{{Endpoint<void>(), Endpoint<void>()}};
    Picker::EndpointVecVec lists;
    copy.MplsEncapPicker(pairs, lists);
    EXPECT_THAT(lists, ElementsAre(testing::IsEmpty())) << "the copy's own LDP picker went with the assignment";
    EXPECT_EQ(Calls(), (std::vector<int>{0, 1, 0, 0})) << "the tunnel picker came with it";
    EXPECT_EQ(m_pickers[2].ends, 1) << "so did the end-of-picker delegate";
}

// Catches an exception of a picker that is changed, swallowed, or followed by the end-of-picker delegates.
TEST_F(EncapPicker, PickerExceptionPassesThrough)
{
    Register({1});
    m_pickers[1].onCall = [] { throw std::out_of_range("picker failed"); };
    Picker::Instance().RegisterEndOfEncapPicker(Picker::LDP_PICKER_PLUGIN, {&m_pickers[0], &CTestPicker::End});
    Picker::EndpointPairVec pairs{{Endpoint<void>(), Endpoint<void>()}};
    Picker::EndpointVecVec lists;
    EXPECT_THROW(Picker::Instance().MplsEncapPicker(pairs, lists), std::out_of_range);
    EXPECT_EQ(m_pickers[0].ends, 0);
    EXPECT_TRUE(lists.empty());
}

} // namespace zel::kelvane::test
