#pragma once

#include "molbus/Struct.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace molbus {

/// The member names of a struct, in slot order, shared by every struct
/// built with the same names in the same order: a struct holds its values
/// and a pointer to its layout, so a name is stored once, not per member.
/// Equal names are one interned string. Layouts live as long as the program
/// and are safe to share between threads.
class Tm_layout {
public:
    /// The layout without members.
    static const Tm_layout* empty();
    /// The layout of exactly these names, in this order.
    static const Tm_layout* of(const std::vector<std::string>& names);
    /// This layout with one more member at its end.
    const Tm_layout* with(std::string_view name) const;

    std::size_t size() const { return m_names.size(); }
    /// The names by slot.
    const std::vector<const std::string*>& names() const { return m_names; }
    const std::string& name(std::size_t slot) const { return *m_names[slot]; }

    Tm_layout(const Tm_layout&) = delete;
    Tm_layout& operator=(const Tm_layout&) = delete;

private:
    struct Children;

    explicit Tm_layout(std::vector<const std::string*> names);
    ~Tm_layout() = delete;

    const std::vector<const std::string*> m_names;
    /// The layouts of one more member, each made once.
    Children* m_children;
};

} // namespace molbus
