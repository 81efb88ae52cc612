#pragma once

// A router configuration for plug-in tests: it keeps the state lists it is
// given, answers GetRouterState from the last one, and takes its daemon index
// and protocol name from the test. Its state update and FEC text count as
// calls out of the plug-in (framework::CCallOutForTest), as the last thing
// each does: a per-protocol plug-in's code may delete objects, this one too.
//
//   auto* rc = fx.AddProtocolConfig<zel::test::CTestRouterConfig>(fx.Router(0));
//   rc->SetDaemonIndexForTest(0); rc->SetProtocolNameForTest("Bgp");

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/CallOutForTest.h"
#include "framework/PlatformMeta.h"
#include "model/RouterConfig.h"

namespace zel::test {

class CTestRouterConfig : public kelvane::CRouterConfig {
public:
    static constexpr framework::ClassId CLASS_ID = 0x0FF02000;

    static const framework::CMetaClass& GetMetaClassStatic()
    {
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "TestRouterConfig", &kelvane::CRouterConfig::GetMetaClassStatic(),
            &framework::CreatePlatformObject<CTestRouterConfig>, &framework::DestroyPlatformObject, {});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

    uint8_t GetRouterState() const override { return m_state; }
    void UpdateRouterState(std::vector<uint16_t> states) override
    {
        if (!states.empty())
            m_state = static_cast<uint8_t>(states.front());
        m_updates.push_back(std::move(states));
        if (m_onUpdate)
            m_onUpdate();
        framework::CCallOutForTest::CallOut();
    }
    uint32_t GetDaemonIndex() const override { return m_daemonIndex; }
    const char* GetProtocolName() const override { return m_protocolName.c_str(); }
    /// The text set for the test followed by the handle; the base's text when none is set.
    std::string GetFecInfo(uint32_t mplsIfHandle) override
    {
        std::string text =
            m_fecText.empty() ? CRouterConfig::GetFecInfo(mplsIfHandle) : m_fecText + std::to_string(mplsIfHandle);
        framework::CCallOutForTest::CallOut();
        return text;
    }

    void SetRouterStateForTest(uint8_t state) { m_state = state; }
    void SetDaemonIndexForTest(uint32_t index) { m_daemonIndex = index; }
    void SetProtocolNameForTest(const std::string& name) { m_protocolName = name; }
    void SetFecTextForTest(const std::string& text) { m_fecText = text; }
    const std::vector<std::vector<uint16_t>>& GetUpdatesForTest() const { return m_updates; }
    void ClearUpdatesForTest() { m_updates.clear(); }
    /// Run after each state update, as a plug-in's own code would.
    void SetOnUpdateForTest(std::function<void()> action) { m_onUpdate = std::move(action); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CTestRouterConfig() = default;

private:
    uint8_t m_state = PROTOCOL_DOWN;
    uint32_t m_daemonIndex = 0;
    std::string m_protocolName = "Bgp";
    std::string m_fecText;
    std::vector<std::vector<uint16_t>> m_updates;
    std::function<void()> m_onUpdate;
};

} // namespace zel::test
