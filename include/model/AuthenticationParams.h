#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

// clang-format off
#define KELVANE_ENUM_AUTHENTICATION(X) X(NONE, 1) X(SIMPLE, 2) X(MD5, 3)
// clang-format on

namespace zel::kelvane {

/// The authentication an emulated router uses towards its peers: none, a
/// simple password or MD5 with a key id (EnumAuthentication: NONE 1, SIMPLE 2,
/// MD5 3). The password is a secret: code must not log it.
class KELVANE_EXPORT CAuthenticationParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(AuthenticationParams)
    KELVANE_ENUM(EnumAuthentication, uint8_t, KELVANE_ENUM_AUTHENTICATION)

    static constexpr framework::PropId PROP_AUTHENTICATION = CLASS_ID + 1;
    static constexpr framework::PropId PROP_PASSWORD = CLASS_ID + 2;
    static constexpr framework::PropId PROP_MD5_KEY_ID = CLASS_ID + 3;

    uint8_t GetAuthentication() const { return GetU8(PROP_AUTHENTICATION); }
    void SetAuthentication(uint8_t v) { Set(PROP_AUTHENTICATION, v); }
    std::string GetPassword() const { return GetString(PROP_PASSWORD); }
    void SetPassword(std::string v) { Set(PROP_PASSWORD, v); }
    uint8_t GetMd5KeyId() const { return GetU8(PROP_MD5_KEY_ID); }
    void SetMd5KeyId(uint8_t v) { Set(PROP_MD5_KEY_ID, v); }

protected:
    CAuthenticationParams() = default;
    ~CAuthenticationParams() override = default;
};

} // namespace zel::kelvane
