#include "OutOfMemoryForTest.h"

#include "PhaseMeter.h"

#include <cstdlib>
#include <new>
#include <string_view>

#include <sys/resource.h>

namespace zel::host {
namespace {

/// A step point named by an environment setting, read once: the step and the
/// point (0: the start).
class CNamedPoint {
public:
    explicit CNamedPoint(const char* variable)
    {
        const char* text = std::getenv(variable);
        if (!text)
            return;
        m_step = text;
        m_set = true;
        if (const size_t at = m_step.rfind('@'); at != std::string_view::npos) {
            char* end = nullptr;
            m_point = std::strtoul(text + at + 1, &end, 10);
            m_set = end != text + at + 1 && *end == '\0';
            m_step = m_step.substr(0, at);
        }
    }

    bool Names(const char* step, size_t point) const { return m_set && step && point == m_point && m_step == step; }

private:
    std::string_view m_step;
    size_t m_point = 0;
    bool m_set = false;
};

const CNamedPoint& Failing()
{
    static const CNamedPoint failing(OUT_OF_MEMORY_STEP_FOR_TEST);
    return failing;
}

const CNamedPoint& Limited()
{
    static const CNamedPoint limited(MEMORY_LIMIT_STEP_FOR_TEST);
    return limited;
}

const CNamedPoint& Taken()
{
    static const CNamedPoint taken(MEMORY_TAKEN_STEP_FOR_TEST);
    return taken;
}

void LimitAddressSpace()
{
    char status[STATUS_SIZE];
    ReadStatus(status);
    const long mappedKb = StatusFieldKb(status, "\nVmSize:");
    rlimit limit{};
    if (mappedKb > 0 && getrlimit(RLIMIT_AS, &limit) == 0) {
        limit.rlim_cur = static_cast<rlim_t>(mappedKb) * 1024 + MEMORY_LIMIT_MARGIN_FOR_TEST;
        setrlimit(RLIMIT_AS, &limit);
    }
}

/// The blocks taken, each holding the address of the one taken before it.
void* s_taken = nullptr;

void Hold(void* block)
{
    *static_cast<void**>(block) = s_taken;
    s_taken = block;
}

/// Takes blocks of halving sizes while they come, then one more of the
/// smallest: that allocation finds nothing left and throws std::bad_alloc.
void TakeWhatIsLeft()
{
    constexpr size_t SMALLEST = 16;
    for (size_t size = size_t{1} << 20; size >= SMALLEST; size /= 2)
        while (void* block = std::malloc(size))
            Hold(block);
    Hold(::operator new(SMALLEST));
}

/// The step begun last (one of the road's literals) and the points it passed.
const char* s_step = nullptr;
size_t s_points = 0;

void Reach(const char* step, size_t point)
{
    if (Failing().Names(step, point))
        throw std::bad_alloc();
    if (Limited().Names(step, point))
        LimitAddressSpace();
    if (Taken().Names(step, point)) {
        LimitAddressSpace();
        TakeWhatIsLeft();
    }
}

} // namespace

void StartStepForTest(const char* step)
{
    s_step = step;
    s_points = 0;
    Reach(step, 0);
}

void StepPointForTest()
{
    Reach(s_step, ++s_points);
}

} // namespace zel::host
