#pragma once

#include <cstdint>

#include "core/IBinder.h"
#include "frame/Export.h"
#include "framework/FastDelegate.h"

namespace zel::kelvane {

/// A binder of the interface manager built from stored delegates, so that a
/// class can serve as binder through its member functions without deriving
/// from CIBinder. An operation whose delegate is not set answers false (or,
/// for UnBind, does nothing).
class KELVANE_EXPORT CIBinderHelper : public core::CIBinder {
public:
    using InterfaceListDelegate = fastdelegate::FastDelegate1<InterfaceVec&, bool>;
    using BindDelegate = fastdelegate::FastDelegate1<BindInfo&, bool>;
    using UnbindDelegate = fastdelegate::FastDelegate1<uint32_t>;

    CIBinderHelper() = default;
    /// Copies each delegate given; a null pointer leaves its slot empty.
    CIBinderHelper(const BindDelegate* bind, const UnbindDelegate* unbind, const InterfaceListDelegate* resolveNow,
                   const InterfaceListDelegate* abortResolve, const InterfaceListDelegate* detachBinder);
    CIBinderHelper(const CIBinderHelper&) = default;
    CIBinderHelper& operator=(const CIBinderHelper&) = default;
    ~CIBinderHelper() override = default;

    /// Each copies the delegate into its slot, replacing what was there, and
    /// returns true. The pointer must not be null.
    bool RegisterResolveNowDelegate(const InterfaceListDelegate* delegate);
    bool RegisterAbortResolveDelegate(const InterfaceListDelegate* delegate);
    bool RegisterDetachBinderDelegate(const InterfaceListDelegate* delegate);
    bool RegisterBindDelegate(const BindDelegate* delegate);
    bool RegisterUnbindDelegate(const UnbindDelegate* delegate);
    /// Each empties its slot and returns true.
    bool UnregisterResolveNowDelegate();
    bool UnregisterAbortResolveDelegate();
    bool UnregisterDetachBinderDelegate();
    bool UnregisterBindDelegate();
    bool UnregisterUnbindDelegate();

    bool ResolveNow(InterfaceVec& interfaces) override;
    bool AbortResolve(InterfaceVec& interfaces) override;
    bool DetachBinder(InterfaceVec& interfaces) override;
    bool Bind(BindInfo& request) override;
    void UnBind(uint32_t handle) override;

private:
    InterfaceListDelegate m_resolveNowDelegate;
    InterfaceListDelegate m_abortResolveDelegate;
    InterfaceListDelegate m_detachBinderDelegate;
    BindDelegate m_bindDelegate;
    UnbindDelegate m_unbindDelegate;
};

} // namespace zel::kelvane
