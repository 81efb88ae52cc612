#include "model/ChildObjectConfig.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr ClassDef s_def{
    .cls = {.id = 0x06003000, .name = "ChildObjectConfig", .baseClass = "framework.Scriptable", .canCreate = false},
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CChildObjectConfig, framework::CScriptable, s_def)

} // namespace zel::kelvane
