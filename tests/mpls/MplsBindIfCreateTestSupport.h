#pragma once

// Shared by the tests of the binding-interface creation commands: a project
// with a router on each port and no protocol configurations, the plug-in's
// message texts registered, and helpers that run a command by class id.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ProjectFixture.h"
#include "TestRouterConfig.h"
#include "core/MplsIf.h"
#include "plugin/init.h"
#include "framework/Command.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

/// A command of any class, created on its own and deleted at the end of the scope.
class CommandObject {
public:
    /// With the properties named set from text.
    explicit CommandObject(framework::ClassId classId,
                           std::initializer_list<std::pair<std::string, std::string>> settings = {})
        : m_command(dynamic_cast<framework::CCreatorCommand*>(framework::CScriptableCreator().Create(classId)))
    {
        for (const auto& [name, value] : settings)
            Set(name, value);
    }
    ~CommandObject()
    {
        if (m_command)
            m_command->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }
    CommandObject(const CommandObject&) = delete;
    CommandObject& operator=(const CommandObject&) = delete;

    framework::CCreatorCommand* operator->() const { return m_command; }
    framework::CCreatorCommand& operator*() const { return *m_command; }
    /// Sets a property by name from text.
    void Set(const std::string& name, const std::string& value) const
    {
        const framework::CMetaProperty* meta = m_command->GetMetaClass().FindProperty(name);
        ASSERT_NE(meta, nullptr) << name;
        m_command->Set(meta->GetPropertyId(), value);
    }
    /// The validation failures of the command's Validate, and its answer.
    bool Validate(std::vector<std::string>& texts, std::vector<std::string>* locations = nullptr) const
    {
        framework::CBaseValidationContext context;
        const bool valid = m_command->Validate(context);
        for (const auto& finding : context.GetFindings()) {
            texts.push_back(finding.text);
            if (locations)
                locations->push_back(finding.location);
        }
        return valid;
    }

private:
    framework::CCreatorCommand* m_command;
};

/// The text of a property of any object by name.
inline std::string PropertyText(const framework::CScriptable& object, const std::string& name)
{
    const framework::CMetaProperty* meta = object.GetMetaClass().FindProperty(name);
    if (!meta)
        return "<no property " + name + ">";
    std::string text;
    object.Get(meta->GetPropertyId(), text);
    return text;
}

/// The message with which creating an object of the class fails; empty when one is created.
inline std::string CreateError(framework::ClassId classId)
{
    try {
        framework::CScriptable* object = framework::CScriptableCreator().Create(classId);
        if (object)
            object->MarkDelete();
        return "";
    } catch (const framework::CZelLogicError& e) {
        return e.what();
    }
}

inline std::vector<core::CMplsIf*> MplsIfsOf(const framework::CScriptable& router)
{
    framework::ScriptableVec objects;
    router.GetObjects(objects, core::CMplsIf::CLASS_ID);
    std::vector<core::CMplsIf*> mplsIfs;
    for (framework::CScriptable* o : objects)
        mplsIfs.push_back(dynamic_cast<core::CMplsIf*>(o));
    return mplsIfs;
}

class BindIfCreateFixture {
public:
    BindIfCreateFixture()
    {
        static const bool registered = (PluginRegister(), true);
        (void)registered;
    }

    static zel::test::ProjectFixture::Options Options()
    {
        zel::test::ProjectFixture::Options options;
        options.configs = false;
        return options;
    }

    zel::test::CTestRouterConfig* AddConfig(framework::CScriptable* parent, const std::string& protocol)
    {
        auto* config = m_fx.AddProtocolConfig<zel::test::CTestRouterConfig>(parent, protocol + " config");
        config->SetProtocolNameForTest(protocol);
        return config;
    }

    zel::test::ProjectFixture m_fx{Options()};
};

} // namespace zel::kelvane::test
