#pragma once

#include <utility>

namespace zel::kelvane {

/// Storage a call keeps from one run to the next, held thread_local where
/// the run begins: Take hands it to the run and leaves fresh storage in its
/// place, so that a run nested in another (from a delegate, a picker or a
/// yield) takes fresh storage of its own; Keep hands it back at the end of
/// the run. Storage a run does not hand back is simply not kept.
template <class T> class CKeptStorage {
public:
    T Take()
    {
        T taken = std::move(m_kept);
        m_kept = T();
        return taken;
    }
    void Keep(T&& storage) { m_kept = std::move(storage); }

private:
    T m_kept;
};

} // namespace zel::kelvane
