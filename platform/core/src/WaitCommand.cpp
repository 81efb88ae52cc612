#include "core/WaitCommand.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CWaitCommand::GetMetaClassStatic()
{
    // Builds the metaclass of the abstract wait command once, as a child of CCommand. Its WaitTime
    // property is a double that defaults to 30.0, and the static flag below builds it at load
    // time.
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "WaitCommand", &CCommand::GetMetaClassStatic(), &framework::CreateAbstractPlatformObject,
        &framework::DestroyPlatformObject,
        {framework::PlatformProp::Value<double>(PROP_WAIT_TIME, "WaitTime", framework::TYPE_DOUBLE, 30.0)}, false);
    return meta;
}

namespace {
const bool s_registered = (CWaitCommand::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
