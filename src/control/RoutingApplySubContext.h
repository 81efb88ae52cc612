#pragma once

#include <string>

#include "core/ApplySubContext.h"

namespace zel::kelvane {

/// The "RoutingApply" part of a project apply. When the apply ends (the
/// sub-context is destroyed) each of its ports sends its due state
/// subscriptions and has its five stacks reconfigured; then the results
/// handler forgets what it kept of ports that are gone. An error on one port
/// is logged at Fatal on "user.kelvane" with the port's name, and the next
/// port is served. Running out of memory (std::bad_alloc) leaves the
/// destructor and ends the apply, unless the sub-context ends while another
/// exception unwinds: then it is logged as the other errors are.
class RoutingApplySubContext : public core::ApplySubContext {
public:
    static constexpr const char* NAME = "RoutingApply";

    /// The registered factory; null when allocation fails.
    static core::ApplySubContext* Create();

    RoutingApplySubContext();
    ~RoutingApplySubContext() noexcept(false) override;

    void SetName(const std::string& name) override { m_name = name; }
    std::string GetName() const override { return m_name; }
    int GetOrder() const override { return 0; }

private:
    std::string m_name;
};

} // namespace zel::kelvane
