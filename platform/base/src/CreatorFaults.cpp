/*
 * Keeps a process-wide set of class ids for which CScriptableCreator reports that creation fails,
 * until the set is cleared.
 */
#include "framework/Scriptable.h"

#include <set>

namespace zel::framework {
namespace {

std::set<ClassId>& FailingClasses()
{
    static std::set<ClassId> classes;
    return classes;
}

} // namespace

void CScriptableCreator::FailCreate(ClassId classId)
{
    FailingClasses().insert(classId);
}

void CScriptableCreator::ClearCreateFailures()
{
    FailingClasses().clear();
}

bool CScriptableCreator::CreateFails(ClassId classId)
{
    // Checking for an empty set first skips the lookup in the usual case, where no class is
    // marked.
    return !FailingClasses().empty() && FailingClasses().count(classId) != 0;
}

} // namespace zel::framework
