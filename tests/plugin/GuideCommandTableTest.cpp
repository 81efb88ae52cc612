#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GuideTables.h"
#include "frame/ClassList.h"
#include "framework/Command.h"
#include "framework/Property.h"

// The host-program document's table of kelvane's commands by name is what a
// host reads of the registered meta classes: it follows a line
//   <!-- commands: MetaName [MetaName ...] -->
// naming every command class of the class list (the abstract bases too,
// whose properties their commands inherit) and the host's bases whose
// properties a host sets on them, and lists each class's own properties,
// one row each, as Row() writes them, with a last cell of its own (what the
// property means) that is not compared.

namespace zel::kelvane::test {
namespace {

#define KELVANE_COMMAND_NAME_(id, meta, base, state) #meta,
constexpr const char* LISTED_CLASSES[] = {KELVANE_CLASS_LIST(KELVANE_COMMAND_NAME_)};
#undef KELVANE_COMMAND_NAME_

/// The host's command bases whose properties a host sets on kelvane's commands.
constexpr const char* HOST_BASES[] = {"WaitOnScriptablesCommand", "WaitCommand", "CreatorCommand"};

/// kelvane's command classes in the class list's order, then the host's bases.
std::vector<std::string> CommandClasses()
{
    std::vector<std::string> names;
    for (const char* name : LISTED_CLASSES)
        if (const CMetaClass* meta = CMetaClassManager::Instance().GetClass(name);
            meta && meta->IsTypeOf(framework::CCommand::CLASS_ID))
            names.emplace_back(name);
    names.insert(names.end(), std::begin(HOST_BASES), std::end(HOST_BASES));
    return names;
}

/// The default a host reads: the tag's, else (the host's bases carry no
/// tags) the archetype's value.
std::string DefaultOf(const CMetaClass& meta, const CMetaProperty& property)
{
    std::string text = property.GetMetaInfo().tagInfo.GetTag("default");
    if (text.empty() && meta.GetArchetypeDataStore())
        if (const framework::Property* value = meta.GetArchetypeDataStore()->GetProperty(property.GetPropertyId()))
            text = value->ToString();
    return text.empty() ? "(empty)" : "`" + text + "`";
}

/// The rows of the classes, each without its last cell.
std::string Rows(const std::vector<std::string>& classes)
{
    std::ostringstream out;
    out << "| command | property | type | default | values | category |\n|---|---|---|---|---|---|\n";
    for (const std::string& name : classes) {
        const CMetaClass* meta = CMetaClassManager::Instance().GetClass(name);
        if (!meta) {
            out << "| " << name << " | (no such class) | | | | |\n";
            continue;
        }
        bool own = false;
        for (const CMetaProperty* property : meta->GetProperties()) {
            if (property->GetMetaInfo().isInternal)
                continue;
            own = true;
            const std::string category = property->GetMetaInfo().tagInfo.GetTag("category");
            out << "| `" << name << "` | `" << property->GetName() << "` | " << TypeName(*property) << " | "
                << DefaultOf(*meta, *property) << " | " << Values(*property) << " | "
                << (category.empty() ? "(host)" : category) << " |\n";
        }
        if (!own)
            out << "| `" << name << "` | (those of `" << meta->GetParent()->GetName() << "`) | | | | |\n";
    }
    return out.str();
}

/// The table's lines without the last cell of each.
std::string WithoutLastCell(const std::string& table)
{
    std::istringstream in(table);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // The last cell opens at the bar before the closing one; a cell's
        // own bars are escaped.
        size_t open = line.size() >= 2 ? line.size() - 2 : 0;
        while (open > 0 && !(line[open] == '|' && line[open - 1] != '\\'))
            --open;
        out += line.substr(0, open + 1) + "\n";
    }
    return out;
}

TEST(GuideCommandTable, IsWhatTheMetaClassesSay)
{
    const std::string path = std::string(KELVANE_SOURCE_DIR) + "/docs/HOST-PROGRAM.md";
    const std::vector<GuideTable> tables = ReadTables(path, "<!-- commands: ");
    ASSERT_EQ(tables.size(), 1u) << path << " holds one table of the commands";
    const GuideTable& table = tables.front();
    EXPECT_EQ(table.classes, CommandClasses()) << "the table after line " << table.line << " of " << path
                                               << " names every command class, in the class list's order";
    const std::string expected = Rows(table.classes);
    EXPECT_EQ(WithoutLastCell(table.text), expected)
        << "the table after line " << table.line << " of " << path << " should read, a cell of meaning added:\n"
        << expected;
}

} // namespace
} // namespace zel::kelvane::test
