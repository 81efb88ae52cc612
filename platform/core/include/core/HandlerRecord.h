#pragma once

#include <string>

#include "framework/Types.h"

namespace zel::core {

/// What validators and apply handlers share: a name, a category, the class
/// whose objects they serve (subclasses count) and whether they leave their
/// registry when destroyed (the default).
class HandlerRecord {
public:
    HandlerRecord() = default;
    HandlerRecord(const HandlerRecord&) = delete;
    HandlerRecord& operator=(const HandlerRecord&) = delete;

    void SetUnregisterOnDelete(bool on) { m_unregisterOnDelete = on; }
    bool GetUnregisterOnDelete() const { return m_unregisterOnDelete; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetCategoryName(const std::string& name) { m_category = name; }
    const std::string& GetCategoryName() const { return m_category; }
    void SetClassId(framework::ClassId id) { m_classId = id; }
    framework::ClassId GetClassId() const { return m_classId; }

protected:
    ~HandlerRecord() = default;

private:
    bool m_unregisterOnDelete = true;
    std::string m_name;
    std::string m_category;
    framework::ClassId m_classId = 0;
};

} // namespace zel::core
