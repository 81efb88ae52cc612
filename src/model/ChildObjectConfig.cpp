/*
 * Registers CChildObjectConfig as an abstract scriptable class that adds no properties, enums or
 * relations of its own.
 */
#include "model/ChildObjectConfig.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr ClassDef s_def{};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CChildObjectConfig, framework::CScriptable, s_def)

} // namespace zel::kelvane
