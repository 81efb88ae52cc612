#pragma once

#include "molbus/Struct.h"

#include <atomic>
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

    std::size_t size() const { return m_size; }
    /// The names by slot, made on first use.
    const std::vector<const std::string*>& names() const;
    const std::string& name(std::size_t slot) const { return *names()[slot]; }

    Tm_layout(const Tm_layout&) = delete;
    Tm_layout& operator=(const Tm_layout&) = delete;

private:
    struct Children;

    Tm_layout(const Tm_layout* parent, const std::string* name);
    ~Tm_layout() = delete;

    const Tm_layout* m_parent;
    const std::string* m_name;
    std::size_t m_size;
    Children* m_children;
    mutable std::atomic<const std::vector<const std::string*>*> m_names{nullptr};
};

} // namespace molbus
