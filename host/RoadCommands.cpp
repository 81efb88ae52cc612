#include "RoadCommands.h"

#include "CleanUp.h"
#include "OutOfMemoryForTest.h"
#include "SamplePlugin.h"

#include <new>
#include <stdexcept>

#include "framework/Command.h"
#include "framework/MetaClass.h"
#include "framework/Scriptable.h"

namespace zel::host {

// Lookups that turn a missing class, property or command type into std::runtime_error, plus a list
// of created commands. The destructor marks that list deleted through CleanUp. Execute runs a
// command through Attempt, with a test point just before it runs.
const framework::CMetaClass& RequireClass(const char* metaName)
{
    const framework::CMetaClass* meta = framework::CMetaClassManager::Instance().GetClass(metaName);
    if (!meta)
        throw std::runtime_error(std::string("no class ") + metaName + " is registered");
    return *meta;
}

framework::PropId PropertyId(const framework::CMetaClass& meta, const char* name)
{
    const framework::CMetaProperty* property = meta.FindProperty(name);
    if (!property)
        throw std::runtime_error(meta.GetName() + " has no property " + name);
    return property->GetPropertyId();
}

int SampleResult(int result)
{
    // The sample's out-of-memory code becomes std::bad_alloc, so it passes through Attempt like
    // the road's own exhaustion. Any other value is returned unchanged.
    if (result == SAMPLE_OUT_OF_MEMORY)
        throw std::bad_alloc();
    return result;
}

CRoadCommands::~CRoadCommands()
{
    CleanUp("deleting the commands", [this] { DeleteAll(); });
}

void CRoadCommands::DeleteAll()
{
    for (framework::CCommand* command : m_commands)
        command->MarkDelete();
    // Cleared, so a later call, such as the destructor's after an explicit DeleteAll, marks
    // nothing twice.
    m_commands.clear();
}

framework::CCommand& CRoadCommands::Create(const char* metaName)
{
    const framework::CMetaClass& meta = RequireClass(metaName);
    framework::CScriptable* object = framework::CScriptableCreator().Create(meta.GetClassId());
    // The created object is checked for null and for the command type before the static_cast.
    if (!object || !object->IsTypeOf(framework::CCommand::CLASS_ID))
        throw std::runtime_error(std::string(metaName) + " is not a command");
    auto* command = static_cast<framework::CCommand*>(object);
    m_commands.push_back(command);
    return *command;
}

bool CRoadCommands::Execute(framework::CCommand& command, std::string& outcome)
{
    const bool ran = Attempt([&command] {
        StepPointForTest();
        command.Execute();
    }, outcome);
    if (!ran)
        return false;
    // Reached only when the command ran. On a throw, outcome keeps Attempt's "failed: ..." text.
    // An empty status gives "completed", and "3 routes" gives "completed: 3 routes".
    const std::string status = command.GetStatus();
    outcome = status.empty() ? "completed" : "completed: " + status;
    return true;
}

} // namespace zel::host
