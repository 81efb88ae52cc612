/*
 * Wraps a call to a member function on an object, or to a free function, in one small copyable
 * value that Delegate sets can store and compare. The member-function pointer is copied as raw
 * bytes into a fixed buffer. A captureless lambda, which knows the real object and method types,
 * is stored as m_invoke and turns those bytes back into a call. Equality compares every stored
 * field, so the same binding made twice matches for Contains and Remove. The numbered wrappers and
 * MakeDelegate choose the delegate type from the method's parameter list.
 */
#pragma once

#include <cstring>
#include <utility>

namespace fastdelegate {

namespace detail {

/// A callable bound to an object and a member function, or to a free
/// function. Two delegates compare equal when they call the same function
/// on the same object.
template <class R, class... Args>
class DelegateImpl {
public:
    // All fields are null or zero here, so empty() is true until a Bind.
    DelegateImpl() = default;

    template <class X, class Y>
    DelegateImpl(Y* object, R (X::*method)(Args...))
    {
        Bind(object, method);
    }
    template <class X, class Y>
    DelegateImpl(const Y* object, R (X::*method)(Args...) const)
    {
        Bind(object, method);
    }
    DelegateImpl(R (*function)(Args...)) { Bind(function); }

    template <class X, class Y>
    void Bind(Y* object, R (X::*method)(Args...))
    {
        using Method = R (X::*)(Args...);
        // A member pointer larger than the two-pointer buffer stops compilation instead of being
        // cut short by the memcpy.
        static_assert(sizeof(Method) <= sizeof(m_method));
        // Clearing first zeroes fields left from an earlier binding; stale m_function or method
        // bytes would make equal bindings compare unequal.
        Clear();
        // The conversion to X* is done here, so any base-class adjustment is fixed at bind time;
        // the trampoline only casts the void* back to X*.
        m_object = static_cast<X*>(object);
        std::memcpy(m_method, &method, sizeof(Method));
        // Each X and Method pair gives its own trampoline, so m_invoke also tells bindings of
        // different types apart in operator==.
        m_invoke = [](const DelegateImpl& d, Args... args) -> R {
            Method m;
            std::memcpy(&m, d.m_method, sizeof(Method));
            return (static_cast<X*>(d.m_object)->*m)(std::forward<Args>(args)...);
        };
    }
    template <class X, class Y>
    void Bind(const Y* object, R (X::*method)(Args...) const)
    {
        using Method = R (X::*)(Args...) const;
        static_assert(sizeof(Method) <= sizeof(m_method));
        Clear();
        // Const is removed only for storage; the trampoline casts back to const X* before calling
        // the const method.
        m_object = const_cast<X*>(static_cast<const X*>(object));
        std::memcpy(m_method, &method, sizeof(Method));
        m_invoke = [](const DelegateImpl& d, Args... args) -> R {
            Method m;
            std::memcpy(&m, d.m_method, sizeof(Method));
            return (static_cast<const X*>(d.m_object)->*m)(std::forward<Args>(args)...);
        };
    }
    void Bind(R (*function)(Args...))
    {
        Clear();
        m_function = function;
        // A null function leaves m_invoke null, so the delegate stays empty and Delegate::Add
        // skips it.
        if (function)
            m_invoke = [](const DelegateImpl& d, Args... args) -> R { return d.m_function(std::forward<Args>(args)...); };
    }

    // Assigning a default-constructed value resets all four fields in one step.
    void Clear() { *this = DelegateImpl(); }
    bool empty() const { return m_invoke == nullptr; }
    bool operator!() const { return empty(); }
    explicit operator bool() const { return !empty(); }

    R operator()(Args... args) const { return m_invoke(*this, std::forward<Args>(args)...); }

    // Equal only when trampoline, object, free function and all method bytes match. For example,
    // MakeDelegate(&a, &X::F) made twice compares equal, but the same call on &b does not.
    friend bool operator==(const DelegateImpl& a, const DelegateImpl& b)
    {
        return a.m_invoke == b.m_invoke && a.m_object == b.m_object && a.m_function == b.m_function &&
               std::memcmp(a.m_method, b.m_method, sizeof(a.m_method)) == 0;
    }
    friend bool operator!=(const DelegateImpl& a, const DelegateImpl& b) { return !(a == b); }

private:
    void* m_object = nullptr;
    R (*m_function)(Args...) = nullptr;
    // Two pointer widths, zero-initialised, so the unused tail bytes of a smaller member pointer
    // still compare equal in memcmp.
    alignas(void*) unsigned char m_method[2 * sizeof(void*)] = {};
    R (*m_invoke)(const DelegateImpl&, Args...) = nullptr;
};

} // namespace detail

// The return type comes last and defaults to void, so FastDelegate2<CScriptable*, PropId> takes
// two arguments and returns nothing.
template <class R = void>
class FastDelegate0 : public detail::DelegateImpl<R> {
public:
    using detail::DelegateImpl<R>::DelegateImpl;
};
template <class P1, class R = void>
class FastDelegate1 : public detail::DelegateImpl<R, P1> {
public:
    using detail::DelegateImpl<R, P1>::DelegateImpl;
};
template <class P1, class P2, class R = void>
class FastDelegate2 : public detail::DelegateImpl<R, P1, P2> {
public:
    using detail::DelegateImpl<R, P1, P2>::DelegateImpl;
};
template <class P1, class P2, class P3, class R = void>
class FastDelegate3 : public detail::DelegateImpl<R, P1, P2, P3> {
public:
    using detail::DelegateImpl<R, P1, P2, P3>::DelegateImpl;
};
template <class P1, class P2, class P3, class P4, class R = void>
class FastDelegate4 : public detail::DelegateImpl<R, P1, P2, P3, P4> {
public:
    using detail::DelegateImpl<R, P1, P2, P3, P4>::DelegateImpl;
};
template <class P1, class P2, class P3, class P4, class P5, class R = void>
class FastDelegate5 : public detail::DelegateImpl<R, P1, P2, P3, P4, P5> {
public:
    using detail::DelegateImpl<R, P1, P2, P3, P4, P5>::DelegateImpl;
};

/// MakeDelegate(obj, &X::Method): the delegate type of the method's arity.
template <class X, class Y, class R>
FastDelegate0<R> MakeDelegate(Y* o, R (X::*m)()) { return FastDelegate0<R>(o, m); }
// A const method needs a const object pointer; this overload routes it to the const Bind.
template <class X, class Y, class R>
FastDelegate0<R> MakeDelegate(const Y* o, R (X::*m)() const) { return FastDelegate0<R>(o, m); }
template <class X, class Y, class R, class P1>
FastDelegate1<P1, R> MakeDelegate(Y* o, R (X::*m)(P1)) { return FastDelegate1<P1, R>(o, m); }
template <class X, class Y, class R, class P1>
FastDelegate1<P1, R> MakeDelegate(const Y* o, R (X::*m)(P1) const) { return FastDelegate1<P1, R>(o, m); }
template <class X, class Y, class R, class P1, class P2>
FastDelegate2<P1, P2, R> MakeDelegate(Y* o, R (X::*m)(P1, P2)) { return FastDelegate2<P1, P2, R>(o, m); }
template <class X, class Y, class R, class P1, class P2>
FastDelegate2<P1, P2, R> MakeDelegate(const Y* o, R (X::*m)(P1, P2) const) { return FastDelegate2<P1, P2, R>(o, m); }
template <class X, class Y, class R, class P1, class P2, class P3>
FastDelegate3<P1, P2, P3, R> MakeDelegate(Y* o, R (X::*m)(P1, P2, P3)) { return FastDelegate3<P1, P2, P3, R>(o, m); }
template <class X, class Y, class R, class P1, class P2, class P3>
FastDelegate3<P1, P2, P3, R> MakeDelegate(const Y* o, R (X::*m)(P1, P2, P3) const) { return FastDelegate3<P1, P2, P3, R>(o, m); }
template <class X, class Y, class R, class P1, class P2, class P3, class P4>
FastDelegate4<P1, P2, P3, P4, R> MakeDelegate(Y* o, R (X::*m)(P1, P2, P3, P4)) { return FastDelegate4<P1, P2, P3, P4, R>(o, m); }
template <class X, class Y, class R, class P1, class P2, class P3, class P4, class P5>
FastDelegate5<P1, P2, P3, P4, P5, R> MakeDelegate(Y* o, R (X::*m)(P1, P2, P3, P4, P5)) { return FastDelegate5<P1, P2, P3, P4, P5, R>(o, m); }

} // namespace fastdelegate
