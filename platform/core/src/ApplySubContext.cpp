/*
 * Collects the ports a sub-context works on, in the order added, ignoring null and ports already
 * present.
 */
#include "core/ApplySubContext.h"

#include <algorithm>

namespace zel::core {

void ApplySubContext::AddPort(CPort* port)
{
    if (port && std::find(m_ports.begin(), m_ports.end(), port) == m_ports.end())
        m_ports.push_back(port);
}

} // namespace zel::core
