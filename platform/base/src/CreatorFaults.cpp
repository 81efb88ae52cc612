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

void CScriptableCreator::FailCreateForTest(ClassId classId)
{
    FailingClasses().insert(classId);
}

void CScriptableCreator::ClearCreateFailuresForTest()
{
    FailingClasses().clear();
}

bool CScriptableCreator::CreateFailsForTest(ClassId classId)
{
    return !FailingClasses().empty() && FailingClasses().count(classId) != 0;
}

} // namespace zel::framework
