#pragma once

#include "framework/MetaClass.h"
#include "framework/Scriptable.h"

/// The generated members every model and command class declares: its class
/// id, its meta class (built once from the class's tables by the meta-class
/// builder) and its create and destroy functions. Leaves access public.
#define KELVANE_DECLARE_META_CLASS(CX)                                                                                 \
public:                                                                                                                \
    static const ::zel::framework::ClassId CLASS_ID;                                                                   \
    static const ::zel::framework::CMetaClass& GetMetaClassStatic();                                                   \
    const ::zel::framework::CMetaClass& GetMetaClass() const override;                                                 \
    bool IsSingleton() const override;                                                                                 \
                                                                                                                       \
private:                                                                                                               \
    friend struct ::zel::kelvane::MetaClassAccess;                                                                     \
    static const ::zel::framework::CMetaClass& InitStaticMetaClass();                                                  \
    static ::zel::framework::CScriptable* Create();                                                                    \
    static void Destroy(::zel::framework::CScriptable* object);                                                        \
                                                                                                                       \
public:

namespace zel::kelvane {
struct MetaClassAccess;
} // namespace zel::kelvane
