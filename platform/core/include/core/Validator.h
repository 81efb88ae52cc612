#pragma once

#include <string>

#include "core/ValidationContext.h"
#include "framework/FastDelegate.h"

namespace zel::core {

/// A validator of the objects of one class, run before every apply.
class Validator {
public:
    using ValidateDelegate = fastdelegate::FastDelegate1<ValidationContext&>;

    Validator() = default;
    Validator(const Validator&) = delete;
    Validator& operator=(const Validator&) = delete;
    /// Leaves the registry when unregister-on-delete is set (the default).
    ~Validator();

    void SetUnregisterOnDelete(bool on) { m_unregisterOnDelete = on; }
    bool GetUnregisterOnDelete() const { return m_unregisterOnDelete; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetCategoryName(const std::string& name) { m_category = name; }
    const std::string& GetCategoryName() const { return m_category; }
    /// The class whose objects it validates (subclasses count).
    void SetClassId(framework::ClassId id) { m_classId = id; }
    framework::ClassId GetClassId() const { return m_classId; }
    void SetValidateDelegate(const ValidateDelegate& delegate) { m_delegate = delegate; }
    const ValidateDelegate& GetValidateDelegate() const { return m_delegate; }

private:
    bool m_unregisterOnDelete = true;
    std::string m_name;
    std::string m_category;
    framework::ClassId m_classId = 0;
    ValidateDelegate m_delegate;
};

} // namespace zel::core
