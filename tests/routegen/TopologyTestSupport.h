#pragma once

// Objects that the topology tests share: a project holding ports and routers,
// and a wizard stand-in that selects routers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/ResourceIds.h"
#include "framework/Scriptable.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"

namespace zel::kelvane::test {

/// A project with ports and routers. The project itself stands in for the
/// wizard: it holds the selected routers and is the parent of the parameters.
class CTopologyObjects {
public:
    CTopologyObjects()
    {
        framework::CTaskManagerForTest::Reset();
        m_project = framework::CScriptableCreator().Create(framework::CProject::CLASS_ID);
    }
    ~CTopologyObjects()
    {
        m_project->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }
    CTopologyObjects(const CTopologyObjects&) = delete;
    CTopologyObjects& operator=(const CTopologyObjects&) = delete;

    framework::CScriptable& Project() { return *m_project; }

    core::CPort* AddPort()
    {
        return framework::CScriptableCreator().CreateT<core::CPort>(m_project);
    }
    /// A router on `port` (none when null), selected by the wizard when `selected`.
    core::CRouter* AddRouter(core::CPort* port, bool selected = true)
    {
        auto* router = framework::CScriptableCreator().CreateT<core::CRouter>(m_project);
        if (port)
            router->AddObject(*port, framework::RelationType(core::REL_AFFILIATED_PORT));
        if (selected)
            m_project->AddObject(*router, framework::RelationType(REL_SELECTED_ROUTER));
        return router;
    }
    template <class T>
    T* CreateParams(bool withParent = true)
    {
        return framework::CScriptableCreator().CreateT<T>(withParent ? m_project : nullptr);
    }

private:
    framework::CScriptable* m_project;
};

} // namespace zel::kelvane::test
