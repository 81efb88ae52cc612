#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/MetaClass.h"
#include "framework/MetaInfo.h"
#include "framework/Validators.h"
#include "framework/ValueText.h"

// The guide's property tables are what a host reads of the registered meta
// classes: each table follows a line
//   <!-- properties: MetaName [MetaName ...] -->
// and lists the classes' own properties, one row each, as Table() writes
// them. A property renamed, retyped, given another default, bound, pattern,
// message, enumeration or format, or a table row left behind, fails here.

namespace zel::kelvane::test {
namespace {

using framework::CMetaClass;
using framework::CMetaClassManager;
using framework::CMetaProperty;

std::string TypeName(const CMetaProperty& property)
{
    const framework::MetaPropertyInfo& info = property.GetMetaInfo();
    std::string type;
    switch (info.typeCode) {
    case framework::TYPE_STRING: type = "text"; break;
    case framework::TYPE_U8: type = "u8"; break;
    case framework::TYPE_U16: type = "u16"; break;
    case framework::TYPE_U32: type = "u32"; break;
    case framework::TYPE_S32: type = "s32"; break;
    case framework::TYPE_DOUBLE: type = "double"; break;
    case framework::TYPE_BOOL: type = "bool"; break;
    case framework::TYPE_IP: type = "IPv4 address"; break;
    case framework::TYPE_HANDLE: type = "handle"; break;
    case framework::TYPE_IPV6: type = "IPv6 address"; break;
    default: type = "type " + std::to_string(info.typeCode); break;
    }
    return info.IsCollection() ? "list of " + type : type;
}

/// The bounds as the refusal's message writes them: in decimal.
template <class T>
bool AppendRange(const framework::PropValidatorImpl* validator, std::string& out)
{
    const auto* range = dynamic_cast<const framework::NumericValidator<T>*>(validator);
    if (!range)
        return false;
    const std::string min = framework::ValueText<T>::ToText(range->GetMin());
    const std::string max = framework::ValueText<T>::ToText(range->GetMax());
    out += min + " to " + max + " (else \"Value V is out of range [" + min + ", " + max + "] for property NAME\")";
    return true;
}

std::string Values(const CMetaProperty& property)
{
    std::vector<std::string> parts;
    if (const framework::MetaEnumerationInfo* e = property.GetEnumeration()) {
        std::string members = e->isBitFlag ? "bits of `" + e->name + "`: " : "`" + e->name + "`: ";
        for (size_t i = 0; i < e->members.size(); ++i)
            members += (i ? ", " : "") + e->members[i].first + " " + std::to_string(e->members[i].second);
        parts.push_back(members);
    }
    const framework::PropValidatorImpl* validator = property.GetValidator();
    const bool hex = property.IsHexFormat();
    std::string range;
    if (validator && (AppendRange<uint8_t>(validator, range) || AppendRange<uint16_t>(validator, range) ||
                      AppendRange<uint32_t>(validator, range) || AppendRange<int32_t>(validator, range) ||
                      AppendRange<double>(validator, range)))
        parts.push_back(range);
    if (const auto* pattern = dynamic_cast<const framework::RegExpValidator*>(validator))
        parts.push_back("pattern `" + pattern->GetPattern() + "` (else \"" + pattern->GetMessage() + "\")");
    if (hex)
        parts.push_back("hex: reads and writes as \"0x...\" text");
    if (property.GetMetaInfo().isReadOnly)
        parts.push_back("read-only");
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? "; " : "") + parts[i];
    // A table cell holds no bar.
    std::string escaped;
    for (char c : out)
        escaped += c == '|' ? std::string("\\|") : std::string(1, c);
    return escaped;
}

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

struct GuideTable {
    std::vector<std::string> classes;
    std::string text;
    size_t line;
};

std::vector<GuideTable> ReadTables(const std::string& path)
{
    std::ifstream file(path);
    const std::string marker = "<!-- properties: ";
    std::vector<GuideTable> tables;
    std::string line;
    size_t number = 0;
    GuideTable* open = nullptr;
    while (std::getline(file, line)) {
        ++number;
        if (open) {
            if (line.empty() && !open->text.empty()) {
                open = nullptr;
                continue;
            }
            if (!line.empty())
                open->text += line + "\n";
            continue;
        }
        if (line.rfind(marker, 0) != 0)
            continue;
        GuideTable& table = tables.emplace_back();
        table.line = number;
        std::istringstream names(line.substr(marker.size()));
        for (std::string name; names >> name && name != "-->";)
            table.classes.push_back(name);
        open = &table;
    }
    return tables;
}

TEST(GuidePropertyTables, AreWhatTheMetaClassesSay)
{
    const std::string path = std::string(KELVANE_SOURCE_DIR) + "/docs/PLUGIN-AUTHORS.md";
    const std::vector<GuideTable> tables = ReadTables(path);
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
