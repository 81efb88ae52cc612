#include "OutOfMemoryForTest.h"

#include <cstdlib>
#include <new>
#include <string_view>

namespace zel::host {
namespace {

/// The setting, read once: the step it names and the point (0: the start).
struct Failing {
    std::string_view step;
    size_t point = 0;
    bool set = false;
};

const Failing& Setting()
{
    static const Failing failing = [] {
        Failing parsed;
        const char* text = std::getenv(OUT_OF_MEMORY_STEP_FOR_TEST);
        if (!text)
            return parsed;
        parsed.step = text;
        parsed.set = true;
        if (const size_t at = parsed.step.rfind('@'); at != std::string_view::npos) {
            char* end = nullptr;
            parsed.point = std::strtoul(text + at + 1, &end, 10);
            parsed.set = end != text + at + 1 && *end == '\0';
            parsed.step = parsed.step.substr(0, at);
        }
        return parsed;
    }();
    return failing;
}

/// The step begun last (one of the road's literals) and the points it passed.
const char* s_step = nullptr;
size_t s_points = 0;

void FailAt(const char* step, size_t point)
{
    const Failing& failing = Setting();
    if (failing.set && step && point == failing.point && failing.step == step)
        throw std::bad_alloc();
}

} // namespace

void StartStepForTest(const char* step)
{
    s_step = step;
    s_points = 0;
    FailAt(step, 0);
}

void StepPointForTest()
{
    FailAt(s_step, ++s_points);
}

} // namespace zel::host
