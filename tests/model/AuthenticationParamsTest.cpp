#include "model/AuthenticationParams.h"

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "framework/Logger.h"
#include "framework/LoggerForTest.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

class AuthenticationParamsTest : public ModelTest {};

// Catches a wrong default (the enumeration starts at 1), an empty password
// replaced by the default, and a key id with a hidden validator.
TEST_F(AuthenticationParamsTest, DefaultsAndValues)
{
    CAuthenticationParams* auth = Make<CAuthenticationParams>();
    EXPECT_EQ(auth->GetAuthentication(), 1);
    EXPECT_EQ(auth->GetPassword(), "Quorvel");
    EXPECT_EQ(auth->GetMd5KeyId(), 1);
    auth->Set(0x06007001, "MD5");
    EXPECT_EQ(auth->GetAuthentication(), 3);
    auth->SetPassword("");
    EXPECT_EQ(auth->GetPassword(), "");
    for (uint8_t id : {uint8_t{0}, uint8_t{255}}) {
        auth->SetMd5KeyId(id);
        EXPECT_EQ(auth->GetMd5KeyId(), id);
    }
}

// Catches a password that reaches a log line.
TEST_F(AuthenticationParamsTest, PasswordNeverReachesTheLog)
{
    LogCaptureForTest capture;
    CAuthenticationParams* auth = Make<CAuthenticationParams>();
    auth->SetPassword("pw-7f3c-secret");
    auth->Set(0x06007002, "pw-7f3c-other");
    for (const auto& record : capture.Records())
        EXPECT_EQ(record.text.find("pw-7f3c"), std::string::npos) << record.text;
}

} // namespace
} // namespace zel::kelvane::test
