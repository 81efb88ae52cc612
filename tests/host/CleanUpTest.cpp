// The host's destructors run each clean-up step through CleanUp: what a step
// throws is written to standard error and goes no further.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "CleanUp.h"

namespace zel::host {
namespace {

// Catches a clean-up that passes an exception on (from a destructor, while
// another step unwinds, that ends the process in terminate), one that keeps
// quiet about it, and one that leaves the steps after it undone.
TEST(CleanUp, ReportsWhatAStepThrowsAndTheNextStepsRun)
{
    const struct {
        const char* what;
        std::function<void()> step;
        const char* line;
    } rows[] = {
        {"deleting the commands", [] { throw std::runtime_error("a command is running"); },
         "kelvane_host: deleting the commands failed while cleaning up: a command is running\n"},
        {"deleting the project", [] { throw std::bad_alloc(); },
         "kelvane_host: deleting the project failed while cleaning up: std::bad_alloc\n"},
        {"stopping the label daemons", [] { throw 1; },
         "kelvane_host: stopping the label daemons failed while cleaning up\n"},
        {"purging the deleted objects", [] {}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        bool next = false;
        testing::internal::CaptureStderr();
        CleanUp(row.what, row.step);
        CleanUp("the next step", [&next] { next = true; });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.line);
        EXPECT_TRUE(next);
    }
}

} // namespace
} // namespace zel::host
