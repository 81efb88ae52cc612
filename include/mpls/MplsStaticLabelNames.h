#pragma once

namespace zel::kelvane {

/// The label-resolver name of MPLS interfaces whose labels are fixed by
/// configuration, and the name under which their binder registers.
inline constexpr const char* STATIC_LABEL_RESOLVER_NAME = "Static";

} // namespace zel::kelvane
