/*
 * Turns route-distinguisher and route-target texts into numbers and packs those numbers into an
 * 8-byte buffer. Parsing reads one character at a time: digits collect into a token, ':' and ','
 * end a number, and dotted parts fold into one IPv4 value. Packing writes each part in network
 * byte order, with the part's form choosing a 2-byte type and the widths of the fields that
 * follow.
 */
#include "mpls/VpnRouteText.h"

#include <limits>

#include "framework/ByteOrder.h"
#include "framework/MemoryStream.h"

namespace zel::kelvane {

namespace {

constexpr std::uint32_t MAX_NUMBER = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t ROUTE_BYTES = 8;

/// The decimal number of a digit token, saturating at MAX_NUMBER.
std::uint32_t TokenNumber(const std::string& token)
{
    std::uint64_t value = 0;
    for (const char c : token) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > MAX_NUMBER)
            return MAX_NUMBER;
    }
    return static_cast<std::uint32_t>(value);
}

/// The state of one route text while its characters are read.
struct RouteTextState {
    std::string token;
    std::uint32_t ipv4 = 0;
    /// 1 to 4 name the octet being read; 5 stands for every later one.
    std::uint32_t octet = 1;
    // Cleared by the first '.', after which the rest of this route text counts as IPv4 form.
    bool asForm = true;

    void EndToken(std::vector<VpnRoutePart>& parts)
    {
        if (!token.empty())
            parts.emplace_back(TokenNumber(token), asForm);
        token.clear();
    }
};

bool WriteU16(framework::CMemoryStream& stream, std::uint16_t value)
{
    const std::uint16_t wire = framework::htonU16(value);
    return stream.Write(&wire, sizeof wire);
}

bool WriteU32(framework::CMemoryStream& stream, std::uint32_t value)
{
    const std::uint32_t wire = framework::htonU32(value);
    return stream.Write(&wire, sizeof wire);
}

} // namespace

void ParseVpnRouteText(std::vector<VpnRoutePart>& parts, const std::string& text)
{
    RouteTextState state;
    for (const char c : text) {
        // An empty token before ':' adds nothing, so a leading ':' or "::" is ignored.
        if (c == ':') {
            if (state.token.empty())
                continue;
            const std::uint32_t n = TokenNumber(state.token);
            if (state.octet == 1) {
                parts.emplace_back(n, state.asForm);
            } else {
                parts.emplace_back((n & 0xFFu) + state.ipv4, state.asForm);
                state.ipv4 = 0;
                state.octet = 1;
            }
            state.token.clear();
        } else if (c == '.') {
            const std::uint32_t n = TokenNumber(state.token) & 0xFFu;
            // A fourth or later '.' only moves the state to 5 and adds no bits.
            if (state.octet <= 3)
                state.ipv4 += n << (8 * (4 - state.octet));
            if (state.octet < 5)
                ++state.octet;
            state.token.clear();
            state.asForm = false;
        } else if (c == ',') {
            state.EndToken(parts);
            // Resetting makes the next list entry start in AS form, with no partial address left
            // over.
            state = RouteTextState();
        } else if (c >= '0' && c <= '9') {
            state.token.push_back(c);
        }
    }
    // The last token is added even when no ',' follows it.
    state.EndToken(parts);
}

std::uint16_t PackVpnRouteParts(std::uint8_t* buffer, const std::vector<VpnRoutePart>& parts)
{
    framework::CMemoryStream stream(buffer, ROUTE_BYTES, false);
    std::uint16_t type = VPN_ROUTE_TYPE_NONE;
    bool asSecondTurn = false;
    bool ipv4SecondTurn = false;
    for (const auto& [number, asForm] : parts) {
        bool& secondTurn = asForm ? asSecondTurn : ipv4SecondTurn;
        // AS form: 2 + 2 bytes, then 4; IPv4 form: 2 + 4 bytes, then 2.
        const std::size_t needed = asForm ? 4 : (secondTurn ? 2 : 6);
        // For example, AS parts 100 then 1 write 0 and 100 as two 2-byte fields, then 1 as a
        // 4-byte field: 8 bytes, type 0. A third part then finds no room and stops the loop.
        if (needed > stream.GetSize() - stream.GetPosition())
            break;
        if (asForm) {
            if (!secondTurn) {
                WriteU16(stream, 0);
                WriteU16(stream, static_cast<std::uint16_t>(number));
            } else {
                WriteU32(stream, number);
            }
        } else if (!secondTurn) {
            WriteU16(stream, 1);
            WriteU32(stream, number);
        } else {
            WriteU16(stream, static_cast<std::uint16_t>(number));
        }
        secondTurn = !secondTurn;
        // The returned type is that of the last part written.
        type = asForm ? 0 : 1;
    }
    return type;
}

} // namespace zel::kelvane
