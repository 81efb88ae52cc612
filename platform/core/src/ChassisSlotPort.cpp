/*
 * Parses and prints chassis, slot and port addresses of the form "//chassis/slot/port"; text that
 * does not fit becomes the chassis as a whole, with slot and port 0.
 */
#include "core/ChassisSlotPort.h"

#include <charconv>

namespace zel::core {

namespace {

// Accepts only a complete decimal int: empty text, trailing characters or an out-of-range value
// give false.
bool ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

} // namespace

CChassisSlotPort CChassisSlotPort::FromString(const std::string& text)
{
    if (text.rfind("//", 0) != 0)
        return CChassisSlotPort(text, 0, 0);
    const size_t portSep = text.rfind('/');
    // Trace of "//ch1/2/3": portSep 7, slotSep 5, slot "2", port "3", chassis "ch1". A slot
    // separator below 2 would be a leading slash, as in "//5/3", which falls back.
    const size_t slotSep = portSep == std::string::npos || portSep < 3 ? std::string::npos : text.rfind('/', portSep - 1);
    int slot = 0;
    int port = 0;
    if (slotSep == std::string::npos || slotSep < 2 || !ParseInt(text.substr(slotSep + 1, portSep - slotSep - 1), slot) ||
        !ParseInt(text.substr(portSep + 1), port))
        return CChassisSlotPort(text, 0, 0);
    return CChassisSlotPort(text.substr(2, slotSep - 2), slot, port);
}

std::string CChassisSlotPort::ToString() const
{
    return "//" + m_chassis + "/" + std::to_string(m_slot) + "/" + std::to_string(m_port);
}

} // namespace zel::core
