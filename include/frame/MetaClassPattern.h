#pragma once

#include "frame/ClassList.h"
#include "framework/MetaClass.h"
#include "framework/MetaInfo.h"
#include "framework/Scriptable.h"

/// The generated members every model and command class declares, inside the
/// class `C<META>`: its class id (from the class list, as KELVANE_<META>), its
/// meta name, its meta class (built once from the class's tables by the
/// meta-class builder) and its create and destroy functions. Leaves access
/// public.
#define KELVANE_DECLARE_META_CLASS(META) KELVANE_DECLARE_META_CLASS_WITH_ID(::zel::kelvane::KELVANE_##META, META)

/// The same for a class outside the plug-in's class list, such as a
/// per-protocol plug-in's own class: its id is given here.
#define KELVANE_DECLARE_META_CLASS_WITH_ID(ID, META)                                                                   \
public:                                                                                                                \
    static constexpr ::zel::framework::ClassId CLASS_ID = ID;                                                          \
    static constexpr const char* META_NAME = #META;                                                                    \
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

/// Declares an enumeration once: `LIST` is an X-macro of (member, value)
/// rows. Yields the C++ enumeration `ENUM` of underlying type `TYPE`, its
/// name `ENUM##_NAME` and its member table `ENUM##_MEMBERS`, which the
/// class tables hand to the meta-class builder (KELVANE_ENUM_ROW).
#define KELVANE_ENUM(ENUM, TYPE, LIST)                                                                                 \
    enum ENUM : TYPE { LIST(KELVANE_ENUM_MEMBER_) };                                                                   \
    static constexpr const char* ENUM##_NAME = #ENUM;                                                                  \
    static constexpr ::zel::framework::EnumNameValuePair ENUM##_MEMBERS[] = {LIST(KELVANE_ENUM_PAIR_)};

/// The same as a scoped enumeration, for one whose member names another
/// enumeration of the class also uses.
#define KELVANE_ENUM_CLASS(ENUM, TYPE, LIST)                                                                           \
    enum class ENUM : TYPE { LIST(KELVANE_ENUM_MEMBER_) };                                                             \
    static constexpr const char* ENUM##_NAME = #ENUM;                                                                  \
    static constexpr ::zel::framework::EnumNameValuePair ENUM##_MEMBERS[] = {LIST(KELVANE_ENUM_PAIR_)};

#define KELVANE_ENUM_MEMBER_(member, value) member = value,
#define KELVANE_ENUM_PAIR_(member, value) ::zel::framework::EnumNameValuePair{#member, value, nullptr},

namespace zel::kelvane {
struct MetaClassAccess;
} // namespace zel::kelvane
