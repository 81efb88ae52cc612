/*
 * Registers the MplsIf meta class, an emulated interface whose properties describe its label
 * assignment and TTL, such as a first label of 16, a step of 1, a "Static" resolver and a TTL of
 * 64. It also defines two setters that store a value and then invoke the test call-out hook, so
 * test code can act at exactly those points.
 */
#include "core/MplsIf.h"

#include "framework/CallOutForTest.h"
#include "framework/PlatformMeta.h"

namespace zel::core {

using framework::PlatformProp;

const framework::CMetaClass& CMplsIf::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "MplsIf", &CEmulatedIf::GetMetaClassStatic(), &framework::CreatePlatformObject<CMplsIf>,
        &framework::DestroyPlatformObject,
        {
            PlatformProp::Value<uint32_t>(PROP_LABEL, "Label", framework::TYPE_U32, 16),
            PlatformProp::Value<std::string>(PROP_LABEL_RESOLVER, "LabelResolver", framework::TYPE_STRING, "Static"),
            PlatformProp::Value<int32_t>(PROP_LABEL_STEP, "LabelStep", framework::TYPE_S32, 1),
            PlatformProp::List<uint32_t>(PROP_LABEL_LIST, "LabelList", framework::TYPE_U32),
            PlatformProp::Value<uint8_t>(PROP_LABEL_RESOLVE_STATE, "LabelResolveState", framework::TYPE_U8, 0),
            PlatformProp::Value<uint16_t>(PROP_LABEL_REPEAT_COUNT, "LabelRepeatCount", framework::TYPE_U16, 1),
            PlatformProp::Value<uint8_t>(PROP_TTL, "TTL", framework::TYPE_U8, 64),
        });
    return meta;
}

// Both are the host's own code, which may delete objects as any change delegate may.
void CMplsIf::SetMplsBindCount(uint32_t count)
{
    m_bindCount = count;
    // The call-out runs after the field is written, so whatever it triggers sees the new count.
    framework::CCallOutForTest::CallOut();
}

void CMplsIf::SetInterfaceBound(bool bound)
{
    m_bound = bound;
    // As above, the flag is already updated when the call-out runs.
    framework::CCallOutForTest::CallOut();
}

namespace {
// Evaluated before main, which builds and registers the class.
const bool s_registered = (CMplsIf::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
