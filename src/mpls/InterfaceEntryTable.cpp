/*
 * Keeps interface entries as rows, with a sorted prefix followed by rows waiting to be sorted in,
 * a hash index from handle to row, and a cursor for sequential look-ups. Insert appends a row and
 * extends the sorted prefix only while handles keep ascending. Erase leaves a blank row and
 * compacts once blanks outnumber the live entries in a table of at least 64 rows. A walk calls
 * Normalize, which sorts the tail, merges it into the prefix and compacts; this moves rows, so the
 * index is rebuilt.
 */
#include "mpls/InterfaceEntryTable.h"

#include <algorithm>
#include <iterator>

namespace zel::kelvane {
namespace {

/// Fewer rows than this are never compacted for their blanks alone.
constexpr std::size_t MIN_COMPACT_ROWS = 64;

} // namespace

uint32_t CInterfaceEntryTable::FindRow(uint32_t handle) const
{
    // A hit at the cursor needs no hash look-up. The live test is needed because a blank row keeps
    // its old handle.
    if (m_next < m_rows.size() && m_rows[m_next].handle == handle && m_rows[m_next].live)
        return static_cast<uint32_t>(m_next++);
    const uint32_t row = m_index.Find(handle);
    if (row != CHandleIndex::NONE)
        m_next = row + std::size_t{1};
    return row;
}

InterfaceEntry* CInterfaceEntryTable::Find(uint32_t handle)
{
    const uint32_t row = FindRow(handle);
    return row == CHandleIndex::NONE ? nullptr : &m_rows[row].entry;
}

const InterfaceEntry* CInterfaceEntryTable::Find(uint32_t handle) const
{
    return const_cast<CInterfaceEntryTable*>(this)->Find(handle);
}

bool CInterfaceEntryTable::Insert(uint32_t handle, const InterfaceEntry& entry)
{
    if (FindRow(handle) != CHandleIndex::NONE)
        return false;
    // The index is set before the push so a failed push can be undone, leaving the table and the
    // index matching.
    m_index.Set(handle, static_cast<uint32_t>(m_rows.size()));
    try {
        m_rows.push_back({handle, true, entry});
    } catch (...) {
        m_index.Erase(handle);
        throw;
    }
    // Example: with rows 5 and 9 and m_sortedEnd 2, inserting 12 raises it to 3, while inserting 7
    // leaves it at 2 and the row waits at the end.
    if (m_sortedEnd + 1 == m_rows.size() && (m_sortedEnd == 0 || m_rows[m_sortedEnd - 1].handle < handle))
        ++m_sortedEnd;
    return true;
}

bool CInterfaceEntryTable::Erase(uint32_t handle)
{
    const uint32_t row = FindRow(handle);
    if (row == CHandleIndex::NONE)
        return false;
    m_index.Erase(handle);
    m_rows[row].live = false;
    if (++m_blanks > m_index.Size() && m_rows.size() >= MIN_COMPACT_ROWS)
        Compact();
    return true;
}

void CInterfaceEntryTable::Clear()
{
    m_rows.clear();
    m_index.Clear();
    m_sortedEnd = m_next = m_blanks = 0;
}

std::vector<uint32_t> CInterfaceEntryTable::Handles() const
{
    std::vector<uint32_t> handles;
    handles.reserve(Size());
    ForEach([&](uint32_t handle, const InterfaceEntry&) { handles.push_back(handle); });
    return handles;
}

void CInterfaceEntryTable::RebuildIndex() const
{
    m_index.Clear();
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].live)
            m_index.Set(m_rows[row].handle, static_cast<uint32_t>(row));
}

void CInterfaceEntryTable::Compact() const
{
    std::size_t sortedEnd = 0;
    std::size_t kept = 0;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (!m_rows[row].live)
            continue;
        if (row < m_sortedEnd)
            ++sortedEnd;
        // kept never exceeds row, so each row is copied onto a slot that has already been read.
        m_rows[kept++] = m_rows[row];
    }
    m_rows.resize(kept);
    m_sortedEnd = sortedEnd;
    m_blanks = 0;
    m_next = 0;
    RebuildIndex();
}

void CInterfaceEntryTable::Normalize() const
{
    if (m_sortedEnd == m_rows.size() && m_blanks == 0)
        return;
    const auto byHandle = [](const Row& a, const Row& b) { return a.handle < b.handle; };
    const auto tail = m_rows.begin() + static_cast<std::ptrdiff_t>(m_sortedEnd);
    std::sort(tail, m_rows.end(), byHandle);
    // The sorted tail is merged with the sorted prefix, so the whole array ends up ascending
    // before Compact drops the blanks.
    std::inplace_merge(m_rows.begin(), tail, m_rows.end(), byHandle);
    m_sortedEnd = m_rows.size();
    Compact();
}

} // namespace zel::kelvane
