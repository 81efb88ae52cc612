#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ScriptableForTest.h"
#include "framework/TaskManagerForTest.h"
#include "framework/Command.h"
#include "routegen/ProtocolRouteGenParams.h"
#include "routegen/WizRouteGenIpv4RouteData.h"
#include "routegen/WizRouteGenIpv6RouteData.h"
#include "routegen/WizRouteGenData.h"
#include "routegen/WizRouteGenPortDataRouterList.h"
#include "routegen/WizRouteGenRouterDataRouteList.h"
#include "routegen/WizRouteGenerator.h"

namespace zel::kelvane::test {


/// A test whose parentless objects are deleted when it ends, those that the
/// test itself freed excepted.
class ObjectTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (framework::ObjectHandle handle : m_objects)
            if (framework::CScriptable* o = framework::CHandleRegistry::Instance().Find(handle))
                o->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }
    template <class T>
    T* Make(framework::CScriptable* parent = nullptr)
    {
        T* object = framework::CScriptableCreator().CreateT<T>(parent);
        if (!parent)
            m_objects.push_back(object->GetObjectHandle());
        return object;
    }

    std::vector<framework::ObjectHandle> m_objects;
};

/// Records every status text a command takes, from the delegate's registration on.
void RecordCommandStatuses(framework::CCommand& command);
std::vector<std::string>& RecordedStatuses();

/// One generated block as a router received it.
struct GenBlock {
    int port;
    int router;
    std::string address;
    int prefixLength;
    uint32_t count;
    uint32_t step;
    CWizRouteGenRouteData::RouteUsage usage;

    bool operator==(const GenBlock&) const = default;
};
std::ostream& operator<<(std::ostream& out, const GenBlock& b);

/// Fills a generator's data set: one port per entry, with that many routers.
/// Speeds, when given, are the ports' bits per second.
void AddPorts(CWizRouteGenerator& generator, const std::vector<uint32_t>& routersPerPort,
              const std::vector<double>& speeds = {});
/// Every block of every router, in port, router and arrival order.
std::vector<GenBlock> CollectBlocks(const CWizRouteGenerator& generator);
/// Every block in the order the generator created them.
const std::vector<GenBlock>& CreationOrder();
void ClearCreationOrder();

/// A wizard of the tests: records the calls the commands make, generates
/// through the real engine over the ports of its selected routers (each
/// parameter child in a run of its own, those deleted meanwhile skipped, and
/// nothing more once the wizard is deleted), and has two properties with
/// defaults and one without.
class CTestWizard : public CProtocolRouteGenParams {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x06FFC000, TestWizard)

    std::string GetLabel() const { return GetString(0x06FFC005); }
    void SetLabel(const std::string& v) { Set(0x06FFC005, v); }
    uint32_t GetLevel() const { return GetU32(0x06FFC006); }
    void SetLevel(uint32_t v) { Set(0x06FFC006, v); }
    uint32_t GetNoDefault() const { return GetU32(0x06FFC007); }
    void SetNoDefault(uint32_t v) { Set(0x06FFC007, v); }

    void GenerateRoutes() override;
    void DeleteRoutes() override { m_calls.push_back("DeleteRoutes"); }
    bool RoutesExist() override { m_calls.push_back("RoutesExist"); return m_routesExist; }
    std::string GetSummaryInformation() override { return m_summary; }

    using CProtocolRouteGenParams::CreateDefaultTopology;
    using CProtocolRouteGenParams::CreateRouteAssignment;
    using CProtocolRouteGenParams::DeleteObjects;
    using CProtocolRouteGenParams::DeleteTopology;
    using CProtocolRouteGenParams::IsSupportedRouteType;
    using CProtocolRouteGenParams::ObjectsExist;

    std::vector<std::string> m_calls;
    bool m_routesExist = true;
    std::string m_summary;
    std::vector<GenBlock> m_blocks;

protected:
    CTestWizard() = default;
};

} // namespace zel::kelvane::test
