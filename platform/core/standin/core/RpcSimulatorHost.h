#pragma once

// What the host program's daemons learn of the simulator beyond the host
// library's interface.

#include "core/RpcSimulator.h"

namespace zel::core {

class CRpcSimulatorHost {
public:
    /// The port whose daemon answers the request being handled, for a
    /// response delegate that serves the daemons of several ports; null
    /// outside a response delegate.
    static const CPort* GetAnsweringPort()
    {
        const CRpcSimulator* simulator = CRpcSimulator::Instance();
        return simulator ? simulator->m_answeringPort : nullptr;
    }
};

} // namespace zel::core
