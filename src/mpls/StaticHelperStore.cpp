#include "mpls/StaticHelperStore.h"

#include <algorithm>
#include <new>

#include "core/MplsIf.h"
#include "frame/LiveObject.h"
#include "frame/Prefetch.h"
#include "mpls/INetworkInterfaceInfoHelper.h"

namespace zel::kelvane {
namespace {

/// How many helpers ahead the sweep asks for an interface object.
constexpr std::size_t PREFETCH_AHEAD = 8;
constexpr std::size_t HELPERS_PER_CHUNK = 256;

} // namespace

struct CStaticHelperStore::Chunk {
    struct Room {
        alignas(CINetworkInterfaceInfoHelper) unsigned char bytes[sizeof(CINetworkInterfaceInfoHelper)];
    };
    Room rooms[HELPERS_PER_CHUNK];
};

CStaticHelperStore::CStaticHelperStore() = default;

CStaticHelperStore::~CStaticHelperStore()
{
    for (const OwnedHelper& owned : m_helpers)
        owned.helper->~CINetworkInterfaceInfoHelper();
}

void* CStaticHelperStore::TakeRoom()
{
    if (m_freeRoom.empty()) {
        // The list has room for every helper's room, so that freeing one cannot fail.
        const std::size_t rooms = (m_chunks.size() + 1) * HELPERS_PER_CHUNK;
        if (m_freeRoom.capacity() < rooms)
            m_freeRoom.reserve(std::max(rooms, 2 * m_freeRoom.capacity()));
        m_chunks.reserve(m_chunks.size() + 1);
        auto chunk = std::make_unique<Chunk>();
        // Handed out from the chunk's start up, so that helpers bound one
        // after another lie side by side.
        for (std::size_t i = HELPERS_PER_CHUNK; i-- > 0;)
            m_freeRoom.push_back(chunk->rooms[i].bytes);
        m_chunks.push_back(std::move(chunk));
    }
    void* room = m_freeRoom.back();
    m_freeRoom.pop_back();
    return room;
}

CINetworkInterfaceInfoHelper& CStaticHelperStore::Emplace(core::CMplsIf& mplsIf)
{
    const framework::ObjectHandle handle = mplsIf.GetObjectHandle();
    // Room first, so that the slot named in the index always exists: the push cannot throw.
    if (m_helpers.size() == m_helpers.capacity())
        m_helpers.reserve(std::max<std::size_t>(16, 2 * m_helpers.size()));
    void* room = TakeRoom();
    try {
        m_slots.Set(handle, static_cast<uint32_t>(m_helpers.size()));
    } catch (...) {
        m_freeRoom.push_back(room);
        throw;
    }
    auto* helper = new (room) CINetworkInterfaceInfoHelper(&mplsIf, nullptr);
    m_helpers.push_back({handle, helper});
    return *helper;
}

void CStaticHelperStore::PrefetchNextRoom() const
{
    if (!m_freeRoom.empty())
        PrefetchLinesForWrite(m_freeRoom.back(), sizeof(CINetworkInterfaceInfoHelper));
}

bool CStaticHelperStore::Drop(framework::ObjectHandle mplsIf)
{
    const uint32_t slot = m_slots.Find(mplsIf);
    if (slot == CHandleIndex::NONE)
        return false;
    // Its destruction reads the helper all through: every line asked for at once.
    PrefetchLines(m_helpers[slot].helper, sizeof(CINetworkInterfaceInfoHelper));
    DropSlot(slot);
    return true;
}

void CStaticHelperStore::Sweep()
{
    const framework::CHandleRegistry& registry = framework::CHandleRegistry::Instance();
    for (std::size_t slot = 0; slot < m_helpers.size();) {
        if (slot + PREFETCH_AHEAD < m_helpers.size())
            __builtin_prefetch(registry.Find(m_helpers[slot + PREFETCH_AHEAD].mplsIf));
        // A dropped slot is refilled from the end: the same slot is looked at next.
        if (FindLiveObject<framework::CScriptable>(m_helpers[slot].mplsIf))
            ++slot;
        else
            DropSlot(slot);
    }
    m_callsSinceSweep = 0;
    m_callsBetweenSweeps = CALLS_PER_HELPER * m_helpers.size();
}

void CStaticHelperStore::DropSlot(std::size_t slot)
{
    CINetworkInterfaceInfoHelper* helper = m_helpers[slot].helper;
    m_slots.Erase(m_helpers[slot].mplsIf);
    if (slot + 1 != m_helpers.size()) {
        m_helpers[slot] = m_helpers.back();
        m_slots.Set(m_helpers[slot].mplsIf, static_cast<uint32_t>(slot));
    }
    m_helpers.pop_back();
    // The helper detaches itself from its interface as it goes.
    helper->~CINetworkInterfaceInfoHelper();
    // Never beyond the room of the chunks: reserved when the helper was made.
    m_freeRoom.push_back(helper);
}

} // namespace zel::kelvane
