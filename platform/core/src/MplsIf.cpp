#include "core/MplsIf.h"

#include "framework/PlatformMeta.h"
#include "framework/PropertySlot.h"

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

// Written for every interface of a label notification or a static bind:
// the slot finds the property without a look-up by id.
void CMplsIf::SetLabelResolveState(uint8_t state)
{
    static const framework::CPropertySlot slot(GetMetaClassStatic(), PROP_LABEL_RESOLVE_STATE);
    slot.Set(*this, state);
}

void CMplsIf::SetTTL(uint8_t ttl)
{
    static const framework::CPropertySlot slot(GetMetaClassStatic(), PROP_TTL);
    slot.Set(*this, ttl);
}

namespace {
const bool s_registered = (CMplsIf::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
