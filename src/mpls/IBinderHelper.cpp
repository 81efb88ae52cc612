/*
 * Holds five optional delegates (bind, unbind, resolve-now, abort-resolve and detach-binder) and
 * forwards each public call to the matching one. The constructor copies whichever delegates it is
 * given. The Register methods replace a slot and the Unregister methods clear it, each returning
 * true. A call whose slot is empty does nothing and reports false, except UnBind, which returns
 * nothing. So a caller cannot tell an absent delegate from one that returned false.
 */
#include "mpls/IBinderHelper.h"

#include "framework/Exceptions.h"

namespace zel::kelvane {
namespace {

// Unlike Register, a null delegate is allowed here and leaves the slot as it was built.
template <class D> void CopyInto(D& slot, const D* delegate)
{
    if (delegate)
        slot = *delegate;
}

template <class D> bool Register(D& slot, const D* delegate)
{
    // A null delegate is rejected by the assertion, so emptying a slot must go through Unregister
    // instead.
    ZEL_ASSERT(delegate, "A binder delegate to register must not be null.");
    slot = *delegate;
    return true;
}

template <class D> bool Unregister(D& slot)
{
    slot.Clear();
    return true;
}

template <class D, class Arg> bool Call(const D& slot, Arg& arg)
{
    // The slot is tested through its bool conversion. An empty slot yields false, the same result
    // as a delegate that returns false.
    return slot ? slot(arg) : false;
}

} // namespace

CIBinderHelper::CIBinderHelper(const BindDelegate* bind, const UnbindDelegate* unbind,
                               const InterfaceListDelegate* resolveNow, const InterfaceListDelegate* abortResolve,
                               const InterfaceListDelegate* detachBinder)
{
    CopyInto(m_bindDelegate, bind);
    CopyInto(m_unbindDelegate, unbind);
    CopyInto(m_resolveNowDelegate, resolveNow);
    CopyInto(m_abortResolveDelegate, abortResolve);
    CopyInto(m_detachBinderDelegate, detachBinder);
}

bool CIBinderHelper::RegisterResolveNowDelegate(const InterfaceListDelegate* delegate)
{
    return Register(m_resolveNowDelegate, delegate);
}

bool CIBinderHelper::RegisterAbortResolveDelegate(const InterfaceListDelegate* delegate)
{
    return Register(m_abortResolveDelegate, delegate);
}

bool CIBinderHelper::RegisterDetachBinderDelegate(const InterfaceListDelegate* delegate)
{
    return Register(m_detachBinderDelegate, delegate);
}

bool CIBinderHelper::RegisterBindDelegate(const BindDelegate* delegate)
{
    return Register(m_bindDelegate, delegate);
}

bool CIBinderHelper::RegisterUnbindDelegate(const UnbindDelegate* delegate)
{
    return Register(m_unbindDelegate, delegate);
}

bool CIBinderHelper::UnregisterResolveNowDelegate()
{
    return Unregister(m_resolveNowDelegate);
}

bool CIBinderHelper::UnregisterAbortResolveDelegate()
{
    return Unregister(m_abortResolveDelegate);
}

bool CIBinderHelper::UnregisterDetachBinderDelegate()
{
    return Unregister(m_detachBinderDelegate);
}

bool CIBinderHelper::UnregisterBindDelegate()
{
    return Unregister(m_bindDelegate);
}

bool CIBinderHelper::UnregisterUnbindDelegate()
{
    return Unregister(m_unbindDelegate);
}

bool CIBinderHelper::ResolveNow(InterfaceVec& interfaces)
{
    return Call(m_resolveNowDelegate, interfaces);
}

bool CIBinderHelper::AbortResolve(InterfaceVec& interfaces)
{
    return Call(m_abortResolveDelegate, interfaces);
}

bool CIBinderHelper::DetachBinder(InterfaceVec& interfaces)
{
    return Call(m_detachBinderDelegate, interfaces);
}

bool CIBinderHelper::Bind(BindInfo& request)
{
    return Call(m_bindDelegate, request);
}

void CIBinderHelper::UnBind(uint32_t handle)
{
    // Without an unbind delegate the handle is dropped silently, since there is no result to
    // report it by.
    if (m_unbindDelegate)
        m_unbindDelegate(handle);
}

} // namespace zel::kelvane
