#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GuideTables.h"

// The guide's property tables are what a host reads of the registered meta
// classes: each table follows a line
//   <!-- properties: MetaName [MetaName ...] -->
// and lists the classes' own properties, one row each, as Table() writes
// them. A property renamed, retyped, given another default, bound, pattern,
// message, enumeration or format, or a table row left behind, fails here.

namespace zel::kelvane::test {
namespace {

/// The table of the classes' own properties, as the guide holds it.
std::string Table(const std::vector<std::string>& classes)
{
    std::ostringstream out;
    out << "| class | property | type | default | values |\n|---|---|---|---|---|\n";
    for (const std::string& name : classes) {
        const CMetaClass* meta = CMetaClassManager::Instance().GetClass(name);
        if (!meta) {
            out << "| " << name << " | (no such class) | | | |\n";
            continue;
        }
        for (const CMetaProperty* property : meta->GetProperties()) {
            if (property->GetMetaInfo().isInternal)
                continue;
            const std::string def = property->GetMetaInfo().tagInfo.GetTag("default");
            out << "| `" << name << "` | `" << property->GetName() << "` | " << TypeName(*property) << " | "
                << (def.empty() ? "(empty)" : "`" + def + "`") << " | " << Values(*property) << " |\n";
        }
    }
    return out.str();
}

TEST(GuidePropertyTables, AreWhatTheMetaClassesSay)
{
    const std::string path = std::string(KELVANE_SOURCE_DIR) + "/docs/PLUGIN-AUTHORS.md";
    const std::vector<GuideTable> tables = ReadTables(path, "<!-- properties: ");
    ASSERT_FALSE(tables.empty()) << path << " holds no property tables";
    for (const GuideTable& table : tables) {
        const std::string expected = Table(table.classes);
        EXPECT_EQ(table.text, expected) << "the table after line " << table.line << " of " << path
                                        << " should read:\n"
                                        << expected;
    }
}

} // namespace
} // namespace zel::kelvane::test
