#pragma once

// A project of the stand-ins with one sample router configuration on its
// first router, the sample's simulated daemons started and the project
// applied, so that the port's group is subscribed to its daemons' state and
// statistics, as a host leaves it after its first apply.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "LoadedSample.h"
#include "ProjectFixture.h"
#include "core/ApplyContext.h"
#include "framework/MetaClass.h"

namespace zel::host {

class CSampleProject {
public:
    CSampleProject()
    {
        m_config = framework::CScriptableCreator().Create(ClassId("SampleRouterConfig"), m_fx.Router(0));
        m_config->SetName("Bgp 1");
        EXPECT_EQ(m_sample.simulatorStart(m_fx.Project().GetObjectHandle()), 0);
        EXPECT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
    }
    ~CSampleProject() { m_sample.simulatorStop(); }
    CSampleProject(const CSampleProject&) = delete;
    CSampleProject& operator=(const CSampleProject&) = delete;

    static framework::ClassId ClassId(const char* name)
    {
        const framework::CMetaClass* meta = framework::CMetaClassManager::Instance().GetClass(name);
        if (!meta)
            throw std::runtime_error(std::string("the sample's class ") + name + " is not registered");
        return meta->GetClassId();
    }

    CLoadedSample& m_sample = CLoadedSample::Instance();
    test::ProjectFixture m_fx{test::ProjectFixture::Options{.ports = 1, .configs = false}};
    framework::CScriptable* m_config = nullptr;
};

} // namespace zel::host
