#pragma once

#include <atomic>
#include <cstddef>

namespace zel::kelvane {

/// A member that counts the live objects of its owner class, copies
/// included, so that a test can see that a destructor released them all.
template <class Owner> class CLiveCountForTest {
public:
    CLiveCountForTest() { ++s_count; }
    CLiveCountForTest(const CLiveCountForTest&) { ++s_count; }
    CLiveCountForTest& operator=(const CLiveCountForTest&) { return *this; }
    ~CLiveCountForTest() { --s_count; }

    static std::size_t Get() { return s_count.load(); }

private:
    static inline std::atomic<std::size_t> s_count{0};
};

} // namespace zel::kelvane
