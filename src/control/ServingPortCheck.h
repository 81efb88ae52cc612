#pragma once

// Which port serves a router configuration, shared by the state and the
// statistics paths of the results handler.

#include "VerdictMemo.h"

namespace zel::core {
class CPort;
} // namespace zel::core

namespace zel::framework {
class CScriptable;
} // namespace zel::framework

namespace zel::kelvane {

class CRouterConfig;

/// Whether the port that sent a notification serves a router configuration:
/// the configuration's port (directly, or as the port its router is
/// affiliated with) or a port of that port's physical port group, as the
/// ports of a group share one subscription, made through the first of them.
/// The verdict is kept for the last parent asked about and per port the
/// parents belong to, for the entries of one notification: a parent's own
/// port is found in a few steps, and entries come in runs of one parent's
/// configurations.
class CServingPortCheck {
public:
    explicit CServingPortCheck(const core::CPort& port) : m_port(port) {}

    bool Serves(const CRouterConfig& config);
    const core::CPort& Port() const { return m_port; }

private:
    bool Decide(const framework::CScriptable* parent);
    bool SharesGroup(const core::CPort& ownPort) const;

    const core::CPort& m_port;
    CVerdictMemo<const core::CPort*> m_portVerdicts;
    const framework::CScriptable* m_lastParent = nullptr;
    bool m_lastVerdict = false;
};

} // namespace zel::kelvane
