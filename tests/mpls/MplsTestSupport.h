#pragma once

// The MPLS tests' fixtures.
// MplsTest: the default project (two online ports, a router on each) with a
// router configuration per router, MPLS interfaces entered into the MPLS
// interface map, label notifications, and the entries erased again when the
// test ends (the map outlives the test).
// MplsProjectTest: the ProjectFixture's two online ports with a router each,
// outside simulation mode so that ngc_1 requests reach the scripted
// transport, and helpers that create and relate objects under the project
// (deleted with it).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProjectFixture.h"
#include "CommandGuard.h"
#include "framework/ScriptableForTest.h"
#include "framework/TaskManagerForTest.h"
#include "TestRouterConfig.h"
#include "core/ApplyContext.h"
#include "core/MplsIf.h"
#include "framework/LoggerForTest.h"
#include "plugin/init.h"
#include "framework/Logger.h"
#include "framework/Scriptable.h"
#include "ilmsg/StatsNotifications.h"
#include "molbus/Message.h"
#include "mpls/LabelBindingGlobalConfig.h"
#include "mpls/MplsInterfaceMapHandler.h"
#include "mpls/MplsResultsHandler.h"

namespace zel::kelvane::test {

using zel::test::CTestRouterConfig;
using zel::test::ProjectFixture;


inline ngc_1_bll::LabelInfo_t LabelRecord(uint32_t handle, uint32_t total, uint32_t unresolved, bool bound,
                                          std::vector<uint32_t> labels = {})
{
    ngc_1_bll::LabelInfo_t r;
    r.interfaceId = handle;
    r.totalNumLabels = total;
    r.numUnresolvedLabels = unresolved;
    r.interfaceBound = bound;
    r.labels = std::move(labels);
    return r;
}

/// "ngc_1.InterfaceLabelNotification" (msgType 0) or the GetInterfaceLabels reply (1).
inline molbus::Message LabelMessage(const std::vector<ngc_1_bll::LabelInfo_t>& records, int msgType = 0)
{
    molbus::Message msg;
    ngc_1_bll::EncodeLabelInfo(msg, msgType, records);
    return msg;
}

class MplsTest : public ::testing::Test {
protected:
    explicit MplsTest(const ProjectFixture::Options& options = {}) : m_fx(options)
    {
        // The message texts, and the results handler's apply hook.
        static const bool registered = (PluginRegister(), true);
        (void)registered;
        for (size_t i = 0; i < m_fx.Ports().size() && options.routers; ++i) {
            auto* rc = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(i), "Rc " + std::to_string(i + 1));
            rc->SetFecTextForTest("FEC ");
            m_configs.push_back(rc);
        }
    }
    ~MplsTest() override
    {
        for (uint32_t handle : m_inserted)
            Map().EraseInstanceMapEntry(handle);
    }

    static CMplsInterfaceMapHandler& Map() { return CMplsInterfaceMapHandler::Instance(); }
    CTestRouterConfig* Rc(size_t i) const { return m_configs.at(i); }

    CLabelBindingGlobalConfig& Config() const
    {
        auto* config = m_fx.Project().GetObjectT<CLabelBindingGlobalConfig>();
        EXPECT_NE(config, nullptr);
        return *config;
    }

    /// An MPLS interface under the configuration's router, entered into the
    /// map with `instance` (the configuration itself by default).
    core::CMplsIf* AddMplsIf(framework::CScriptable* rc, framework::CScriptable* instance = nullptr)
    {
        auto* mplsIf = framework::CScriptableCreator().CreateT<core::CMplsIf>(rc->GetParent());
        mplsIf->SetName("Mpls " + std::to_string(m_inserted.size() + 1));
        EXPECT_TRUE(Map().InsertInstanceMapEntry(mplsIf->GetObjectHandle(), instance ? instance : rc));
        m_inserted.push_back(mplsIf->GetObjectHandle());
        return mplsIf;
    }

    /// Has the next apply take `seconds` over as the notification interval.
    void TakeInterval(uint16_t seconds)
    {
        Config().SetSubscriptionInterval(seconds);
        Config().SetAllowApply(true);
        ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
    }

    ProjectFixture m_fx;
    std::vector<CTestRouterConfig*> m_configs;
    std::vector<uint32_t> m_inserted;
};

class MplsProjectTest : public ::testing::Test {
protected:
    static zel::test::ProjectFixture::Options Options()
    {
        zel::test::ProjectFixture::Options options;
        options.simulation = false;
        options.configs = false;
        return options;
    }

    /// An object of class T under the parent (the project when null).
    template <class T>
    T* Make(framework::CScriptable* parent = nullptr, const std::string& name = "")
    {
        T::GetMetaClassStatic();
        T* object = framework::CScriptableCreator().CreateT<T>(parent ? parent : &m_fx.Project());
        EXPECT_NE(object, nullptr);
        if (object && !name.empty())
            object->SetName(name);
        return object;
    }

    static void Relate(framework::CScriptable& from, framework::CScriptable& to, uint32_t relation)
    {
        ASSERT_TRUE(from.AddObject(to, framework::RelationType(relation)));
    }

    /// The texts logged to "vorsand.kelvane.mpls" at a level.
    std::vector<std::string> MplsLog(int level = framework::LOG_DEBUG) const
    {
        return m_log.Texts("vorsand.kelvane.mpls", level);
    }

    zel::test::ProjectFixture m_fx{Options()};
    framework::LogCaptureForTest m_log;
};

} // namespace zel::kelvane::test
