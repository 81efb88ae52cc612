/*
 * Helpers shared by the guide table tests, which build each property's cells from its registered
 * meta information and read the documents' tables out of markdown. TypeName and Values turn one
 * CMetaProperty into the type cell and the values cell. ReadTables collects each table that
 * follows a marker line, along with the class names that line lists. Each test rebuilds the
 * expected rows with the first two helpers and compares them with the text ReadTables read.
 */
#pragma once

// What the documents' tables of properties show of a registered meta
// property, cell by cell: its type, and its values (enumeration, bounds,
// pattern, format, read-only), as a host reads them.

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/MetaClass.h"
#include "framework/MetaInfo.h"
#include "framework/Validators.h"
#include "framework/ValueText.h"

namespace zel::kelvane::test {

using framework::CMetaClass;
using framework::CMetaClassManager;
using framework::CMetaProperty;

// A type code with no case here still yields a cell, "type N", so the table can be compared; a
// collection is prefixed, so a collection of TYPE_U16 reads "list of u16".
inline std::string TypeName(const CMetaProperty& property)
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
inline bool AppendRange(const framework::PropValidatorImpl* validator, std::string& out)
{
    // The cast succeeds only for the instantiation whose element type matches the validator;
    // returning false lets Values try the next type.
    const auto* range = dynamic_cast<const framework::NumericValidator<T>*>(validator);
    if (!range)
        return false;
    const std::string min = framework::ValueText<T>::ToText(range->GetMin());
    const std::string max = framework::ValueText<T>::ToText(range->GetMax());
    // For bounds 1 and 100 this appends: 1 to 100 (else "Value V is out of range [1, 100] for
    // property NAME").
    out += min + " to " + max + " (else \"Value V is out of range [" + min + ", " + max + "] for property NAME\")";
    return true;
}

// Parts are joined with "; " in a fixed order: enumeration, range, pattern, hex, read-only; a
// property with none gives an empty cell.
inline std::string Values(const CMetaProperty& property)
{
    std::vector<std::string> parts;
    if (const framework::MetaEnumerationInfo* e = property.GetEnumeration()) {
        // Members are written as "name value" and separated by commas, after the enumeration's
        // name, which is prefixed "bits of" for a bit flag.
        std::string members = e->isBitFlag ? "bits of `" + e->name + "`: " : "`" + e->name + "`: ";
        for (size_t i = 0; i < e->members.size(); ++i)
            members += (i ? ", " : "") + e->members[i].first + " " + std::to_string(e->members[i].second);
        parts.push_back(members);
    }
    const framework::PropValidatorImpl* validator = property.GetValidator();
    const bool hex = property.IsHexFormat();
    std::string range;
    // The short-circuit stops at the first type that matches, so at most one range is appended.
    if (validator && (AppendRange<uint8_t>(validator, range) || AppendRange<uint16_t>(validator, range) ||
                      AppendRange<uint32_t>(validator, range) || AppendRange<int32_t>(validator, range) ||
                      AppendRange<double>(validator, range)))
        parts.push_back(range);
    // A null validator casts to null, so a property without one gets no pattern part.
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
    // The command table's WithoutLastCell finds cells by unescaped bars, so a bar inside a value
    // must be escaped here.
    for (char c : out)
        escaped += c == '|' ? std::string("\\|") : std::string(1, c);
    return escaped;
}

// The class names listed after the marker, the table's non-blank lines each ending in a newline,
// and the marker's line number counted from 1.
struct GuideTable {
    std::vector<std::string> classes;
    std::string text;
    size_t line;
};

/// The tables of a document that follow a line "MARKER Name [Name ...] -->":
/// their names and their lines up to the next blank line.
inline std::vector<GuideTable> ReadTables(const std::string& path, const std::string& marker)
{
    std::ifstream file(path);
    std::vector<GuideTable> tables;
    std::string line;
    size_t number = 0;
    // This points into tables; the vector grows only while it is null, so the pointer stays valid
    // while a table is open.
    GuideTable* open = nullptr;
    while (std::getline(file, line)) {
        ++number;
        if (open) {
            // A blank line before the table's first row is skipped, and the first blank line after
            // a row closes the table; a table still open at the end of the file is kept.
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

} // namespace zel::kelvane::test
