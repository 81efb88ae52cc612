#pragma once

#include <list>
#include <string>

namespace zel::core {

class CPort;

/// A named part of an apply, created from its registered factory when the
/// apply starts and destroyed when the apply ends; its destructor does the
/// part's work. The apply fills the list of ports the part serves before it
/// ends; a derived class reads it (and may empty it) in its destructor, which
/// may throw: the apply passes the exception on.
class ApplySubContext {
public:
    ApplySubContext() = default;
    ApplySubContext(const ApplySubContext&) = delete;
    ApplySubContext& operator=(const ApplySubContext&) = delete;
    virtual ~ApplySubContext() noexcept(false) = default;

    virtual void SetName(const std::string& name) = 0;
    virtual std::string GetName() const = 0;
    /// Sub-contexts end in ascending order of this value, then in creation order.
    virtual int GetOrder() const = 0;

    /// Adds a port once.
    void AddPort(CPort* port);
    std::list<CPort*>& GetPorts() { return m_ports; }
    const std::list<CPort*>& GetPorts() const { return m_ports; }

private:
    std::list<CPort*> m_ports;
};

} // namespace zel::core
