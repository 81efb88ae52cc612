#pragma once

namespace zel::core {

class CPort;

/// The channel to a port's daemons. A port is its own messenger; its
/// physical port reaches the same daemons.
class Messenger {
public:
    virtual ~Messenger() = default;
    /// The port whose daemons this messenger reaches; null when none.
    virtual const CPort* GetMessengerPort() const = 0;
};

} // namespace zel::core
