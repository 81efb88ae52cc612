#pragma once

#include <string>

#include "framework/FastDelegate.h"
#include "framework/Types.h"

namespace zel::core {

class ApplyContext;

/// A handler that an apply calls for each object of one class, either while
/// applying (on-apply) or after the sub-contexts are done (post-apply).
class ApplyObjectHandler {
public:
    using ApplyDelegate = fastdelegate::FastDelegate1<ApplyContext&>;

    ApplyObjectHandler() = default;
    ApplyObjectHandler(const ApplyObjectHandler&) = delete;
    ApplyObjectHandler& operator=(const ApplyObjectHandler&) = delete;
    /// Leaves the registry when unregister-on-delete is set (the default).
    ~ApplyObjectHandler();

    void SetUnregisterOnDelete(bool on) { m_unregisterOnDelete = on; }
    bool GetUnregisterOnDelete() const { return m_unregisterOnDelete; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetCategoryName(const std::string& name) { m_category = name; }
    const std::string& GetCategoryName() const { return m_category; }
    /// The class whose objects it handles (subclasses count).
    void SetClassId(framework::ClassId id) { m_classId = id; }
    framework::ClassId GetClassId() const { return m_classId; }
    void SetApplyDelegate(const ApplyDelegate& delegate) { m_delegate = delegate; }
    const ApplyDelegate& GetApplyDelegate() const { return m_delegate; }

private:
    bool m_unregisterOnDelete = true;
    std::string m_name;
    std::string m_category;
    framework::ClassId m_classId = 0;
    ApplyDelegate m_delegate;
};

} // namespace zel::core
