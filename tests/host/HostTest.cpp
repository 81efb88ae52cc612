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
    for (const char* mpls : {"0x06005000  LabelBindingGlobalConfig : Scriptable", "0x06016000  WaitForMplsBindingsCommand : Command",
                             "0x06017000  ViewMplsBindingsSummaryCommand : Command",
                             "0x06018000  ViewMplsBindingsCommand : Command", "0x06019000  UpdateMplsBindingsCommand : Command"})
        EXPECT_NE(out.find(mpls), std::string::npos) << mpls;
    EXPECT_NE(out.find("0x0601B000  MplsStaticBindIfCreateCommand : MplsBindIfCreateCommand"), std::string::npos);
    EXPECT_NE(out.find("0x06025000  MplsIpv6VpnBindIfCreateCommand : MplsIpv6BindIfCreateCommand"),
              std::string::npos);
    EXPECT_NE(out.find("  Static  0x01011000  0x01011002\n"), std::string::npos);
    EXPECT_NE(out.find("PluginUnregister returned 0"), std::string::npos);
}

// Catches an option error that does not say which option, which value or
// what range, or that exits with status 0; and a project larger than the
// host builds taken on (each count within its range, their product of 10^10
// routers ran out of memory and ended in terminate).
TEST(Host, OptionErrorsNameTheOptionTheValueAndTheRange)
{
    const struct {
        const char* args;
        const char* text;
    } rows[] = {
        {"--ports 0", "kelvane_host: --ports 0: the value must be a whole number from 1 to 100000"},
        {"--ports -1", "kelvane_host: --ports -1: the value must be a whole number from 1 to 100000"},
        {"--ports abc", "kelvane_host: --ports abc: the value must be a whole number from 1 to 100000"},
        {"--routers 100001", "kelvane_host: --routers 100001: the value must be a whole number from 1 to 100000"},
        {"--routers ' 5'", "kelvane_host: --routers  5: the value must be a whole number from 1 to 100000"},
        {"--ports", "kelvane_host: --ports needs a value: a whole number from 1 to 100000"},
        {"--sample", "kelvane_host: --sample needs a value: a path"},
        {"--bogus", "kelvane_host: unknown option --bogus"},
        {"--ports 100000 --routers 100000", "kelvane_host: --ports 100000 --routers 100000: the routers in all (ports "
                                            "times routers per port) must be at most 1000000"},
        {"--routers 100 --ports 10001", "kelvane_host: --ports 10001 --routers 100: the routers in all (ports times "
                                        "routers per port) must be at most 1000000"},
    };
    for (const auto& row : rows) {
        int status = 0;
        const std::string out =
            RunCommand(std::string(KELVANE_BIN_DIR) + "/kelvane_host " + row.args + " 2>&1 >/dev/null", &status);
        EXPECT_NE(status, 0) << row.args;
        EXPECT_EQ(out, std::string(row.text) + "\nRun kelvane_host --help for the options.\n") << row.args;
    }
    // The bound itself is taken (without --sample nothing is built).
    int status = -1;
    const std::string out = RunCommand(std::string(KELVANE_BIN_DIR) + "/kelvane_host --ports 10000 --routers 100 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
}
