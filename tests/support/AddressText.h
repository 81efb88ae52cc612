#pragma once

// Addresses from their text, for tests: a text the parser refuses fails the
// calling test and gives the zero address.

#include <gtest/gtest.h>

#include <string>

#include "common/IpAddress.h"
#include "common/Ipv6Address.h"

namespace zel::test {

template <class Address>
Address AddressFromText(const std::string& text)
{
    Address address;
    EXPECT_TRUE(address.CopyFromString(text)) << text;
    return address;
}

inline common::CIpAddress Ip(const std::string& text) { return AddressFromText<common::CIpAddress>(text); }
inline common::CIpv6Address Ip6(const std::string& text) { return AddressFromText<common::CIpv6Address>(text); }

} // namespace zel::test
