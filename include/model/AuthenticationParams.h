#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The authentication an emulated router uses towards its peers: none, a
/// simple password or MD5 with a key id (EnumAuthentication: NONE 1, SIMPLE 2,
/// MD5 3). The password is a secret: code must not log it.
class KELVANE_EXPORT CAuthenticationParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(AuthenticationParams)

    uint8_t GetAuthentication() const { return GetU8(CLASS_ID + 1); }
    void SetAuthentication(uint8_t v) { Set(CLASS_ID + 1, v); }
    std::string GetPassword() const { return GetString(CLASS_ID + 2); }
    void SetPassword(std::string v) { Set(CLASS_ID + 2, v); }
    uint8_t GetMd5KeyId() const { return GetU8(CLASS_ID + 3); }
    void SetMd5KeyId(uint8_t v) { Set(CLASS_ID + 3, v); }

protected:
    CAuthenticationParams() = default;
    ~CAuthenticationParams() override = default;
};

} // namespace zel::kelvane
