#include "OutOfMemoryForTest.h"

#include <cstdlib>
#include <new>

namespace zel::host {

void RunOutOfMemoryForTest(const std::string& step)
{
    const char* failing = std::getenv(OUT_OF_MEMORY_STEP_FOR_TEST);
    if (failing && step == failing)
        throw std::bad_alloc();
}

} // namespace zel::host
