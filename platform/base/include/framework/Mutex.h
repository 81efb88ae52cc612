/*
 * Wraps a recursive mutex, with a scoped guard that locks it when built and unlocks it when
 * destroyed.
 */
#pragma once

#include <mutex>

namespace zel::framework {

class CMutex {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    // Recursive: the thread holding the lock may lock it again, and must unlock it just as often.
    std::recursive_mutex m_mutex;
};

/// Holds a CMutex for its scope.
class CLock {
public:
    explicit CLock(CMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CLock() { m_mutex.Unlock(); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CMutex& m_mutex;
};

} // namespace zel::framework
