#pragma once

#include "framework/Command.h"

namespace zel::core {

/// The findings of a project validation, and the object being validated.
class ValidationContext : public framework::CBaseValidationContext {
public:
    explicit ValidationContext(framework::CScriptable* root = nullptr) : m_root(root), m_current(root) {}

    framework::CScriptable* GetRoot() const { return m_root; }
    /// The object the running validator was called for.
    framework::CScriptable* GetCurrentObject() const { return m_current; }
    void SetCurrentObject(framework::CScriptable* object) { m_current = object; }

private:
    framework::CScriptable* m_root;
    framework::CScriptable* m_current;
};

} // namespace zel::core
