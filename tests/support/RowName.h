#pragma once

// The name generator of a table of cases: each row is named after its `name`
// member, so that a test reads as its row and keeps its name from build to
// build (the default, a row's bytes, holds pointers).

#include <string>

namespace zel::test {

inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };

} // namespace zel::test
