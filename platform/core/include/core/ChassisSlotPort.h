#pragma once

#include <string>

namespace zel::core {

/// A port's place in the test hardware: chassis address, slot and port number.
class CChassisSlotPort {
public:
    CChassisSlotPort() = default;
    CChassisSlotPort(std::string chassis, int slot, int port) : m_chassis(std::move(chassis)), m_slot(slot), m_port(port) {}
    /// Reads "//chassis/slot/port"; a text of another shape gives chassis = text, slot and port 0.
    static CChassisSlotPort FromString(const std::string& text);

    const std::string& GetChassis() const { return m_chassis; }
    int GetSlot() const { return m_slot; }
    int GetPort() const { return m_port; }
    /// "//chassis/slot/port".
    std::string ToString() const;

private:
    std::string m_chassis;
    int m_slot = 0;
    int m_port = 0;
};

} // namespace zel::core
