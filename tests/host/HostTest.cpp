// The shared library as the host sees it: its dynamic symbols, and the host
// program loading and registering it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string RunCommand(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    const int rc = pclose(pipe);
    if (status)
        *status = rc;
    return out;
}

} // namespace

// Hidden visibility: the two plain entry points, the exported classes'
// members and the definition half of the meta-class pattern (which a
// per-protocol plug-in's class definitions call) are dynamic symbols; the
// builder's internals are not.
TEST(PluginLibrary, ExportsTheEntryPointsAndTheMetaClassDefinition)
{
    const std::string symbols = RunCommand("nm -D --defined-only " + std::string(KELVANE_LIB_DIR) + "/libkelvane.so");
    EXPECT_NE(symbols.find(" T PluginRegister\n"), std::string::npos) << symbols.substr(0, 2000);
    EXPECT_NE(symbols.find(" T PluginUnregister\n"), std::string::npos);
    EXPECT_NE(symbols.find("MetaClassHolder5Build"), std::string::npos);
    EXPECT_NE(symbols.find("MetaClassAccess13ThrowAbstract"), std::string::npos);
    EXPECT_EQ(symbols.find("PropertyTags"), std::string::npos);
}

TEST(Host, LoadsRegistersAndListsThePlugin)
{
    int status = -1;
    const std::string out = RunCommand(std::string(KELVANE_BIN_DIR) + "/kelvane_host 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("PluginRegister returned 0"), std::string::npos) << out;
    EXPECT_NE(out.find("0x0600000E  Routing daemon reconfiguration not completed on port {1}."), std::string::npos);
    EXPECT_NE(out.find("0x06000002  ResolvesInterface"), std::string::npos);
    EXPECT_NE(out.find("0x01005000  0x06012000  true"), std::string::npos);
    EXPECT_NE(out.find("PluginUnregister returned 0"), std::string::npos);
}
