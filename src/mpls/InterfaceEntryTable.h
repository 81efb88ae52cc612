#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/HandleIndex.h"
#include "framework/Types.h"

namespace zel::kelvane {

/// What the interface map keeps of one MPLS interface.
struct InterfaceEntry {
    framework::ObjectHandle instance;
    framework::ObjectHandle session;
    uint32_t totalLabels;
    uint32_t unresolvedLabels;
    bool bound;
};

/// Interface entries by handle, in one array of rows: a look-up in constant
/// time and a walk in ascending handle order.
///
/// The rows ascend by handle, but for rows inserted below the last handle,
/// which wait at the end until the next walk sorts them in; an erased row
/// stays as a blank until that walk, or until blanks outnumber the entries.
/// A hash index leads from a handle to its row. A look-up of the row just
/// after the last one found needs no index, so a notification or a walk
/// that goes up the handles reads the rows in order.
class CInterfaceEntryTable {
public:
    /// Null when absent. Valid until the next Insert, Erase or walk.
    InterfaceEntry* Find(uint32_t handle);
    const InterfaceEntry* Find(uint32_t handle) const;
    /// False, keeping the entry there, for a handle already present.
    bool Insert(uint32_t handle, const InterfaceEntry& entry);
    bool Erase(uint32_t handle);
    std::size_t Size() const { return m_index.Size(); }
    void Clear();

    /// Calls visit(handle, entry) for each entry, ascending handles. The
    /// visit must not insert or erase.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        Normalize();
        for (const Row& row : m_rows)
            visit(row.handle, row.entry);
    }
    /// Every handle, ascending.
    std::vector<uint32_t> Handles() const;

private:
    struct Row {
        uint32_t handle;
        bool live;
        InterfaceEntry entry;
    };

    /// The row of a live handle, or CHandleIndex::NONE.
    uint32_t FindRow(uint32_t handle) const;
    /// Makes the index anew for the rows as they are.
    void RebuildIndex() const;
    /// Drops the blanks, keeping the order of the rows left.
    void Compact() const;
    /// Sorts the rows waiting at the end in and drops the blanks.
    void Normalize() const;

    // Mutable: a walk, which is const, puts the rows in order first.
    mutable std::vector<Row> m_rows;
    /// The rows before this one ascend by handle.
    mutable std::size_t m_sortedEnd = 0;
    /// The row of each live handle.
    mutable CHandleIndex m_index;
    /// Where the next look-up looks first: just after the last row found.
    mutable std::size_t m_next = 0;
    mutable std::size_t m_blanks = 0;
};

} // namespace zel::kelvane
