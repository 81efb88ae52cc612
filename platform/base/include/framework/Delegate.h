#pragma once

#include <algorithm>
#include <vector>

#include "framework/FastDelegate.h"

namespace zel::framework {

/// A set of callbacks of one delegate type; calling it calls each held
/// callback, in the order they were added, with the same arguments.
template <class D>
class Delegate {
public:
    Delegate() = default;
    explicit Delegate(const D& d) { Add(d); }

    void Add(const D& d)
    {
        if (!d.empty() && !Contains(d))
            m_delegates.push_back(d);
    }
    void Remove(const D& d) { std::erase(m_delegates, d); }
    bool Contains(const D& d) const { return std::find(m_delegates.begin(), m_delegates.end(), d) != m_delegates.end(); }
    void Clear() { m_delegates.clear(); }
    bool empty() const { return m_delegates.empty(); }
    size_t size() const { return m_delegates.size(); }

    Delegate& operator+=(const D& d) { Add(d); return *this; }
    Delegate& operator-=(const D& d) { Remove(d); return *this; }
    Delegate& operator+=(const Delegate& other)
    {
        for (const D& d : other.m_delegates)
            Add(d);
        return *this;
    }
    Delegate& operator-=(const Delegate& other)
    {
        for (const D& d : other.m_delegates)
            Remove(d);
        return *this;
    }
    friend bool operator==(const Delegate&, const Delegate&) = default;

    /// Calls a copy of the set, so a callback may change the set while it runs.
    template <class... Args>
    void operator()(Args&&... args) const
    {
        const std::vector<D> copy = m_delegates;
        for (const D& d : copy)
            d(args...);
    }

    const std::vector<D>& GetDelegates() const { return m_delegates; }

private:
    std::vector<D> m_delegates;
};

} // namespace zel::framework
