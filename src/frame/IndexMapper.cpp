/*
 * Maps an index in [0, fromCount) to one in [0, toCount). Initialize must run before ConvertIndex.
 * ONE_TO_ONE returns the index unchanged, MODULO wraps it, and SPREAD cuts the range into
 * contiguous blocks.
 */
#include "frame/IndexMapper.h"

#include "frame/FileLogger.h"

namespace zel::kelvane {

namespace {
CFileLogger s_log("kelvane");
} // namespace

void CIndexMapper::Initialize(long fromCount, long toCount, MAPPING_TYPE type)
{
    m_mappingType = type;
    m_fromCount = fromCount;
    m_toCount = toCount;
    // A non-positive count falls back to ONE_TO_ONE, logs an error and skips the block setup.
    if ((fromCount <= 0 || toCount <= 0) && type != ONE_TO_ONE) {
        m_mappingType = ONE_TO_ONE;
        KELVANE_LOG(s_log, framework::LOG_ERROR,
                    "Invalid from or to count specified in CIndexMap::Initialize().  Using ONE_TO_ONE mapping.");
        return;
    }
    if (type != SPREAD)
        return;
    // For example, from 10 to 3 gives blockSize 3, longBlocks 1 and splitIndex 4. Indices 0–3 map
    // to 0, 4–6 to 1 and 7–9 to 2.
    m_blockSize = fromCount / toCount;
    m_longBlocks = fromCount % toCount;
    // With fewer from than to indices, blocks of one make SPREAD the identity.
    if (m_blockSize == 0) {
        m_blockSize = 1;
        m_longBlocks = 0;
    }
    m_splitIndex = (m_blockSize + 1) * m_longBlocks;
}

long CIndexMapper::ConvertIndex(long fromIndex) const
{
    if (m_mappingType == ONE_TO_ONE)
        return fromIndex;
    // An index past the range is clipped to the last to-index, and an error is logged.
    if (fromIndex >= m_fromCount) {
        KELVANE_LOG(s_log, framework::LOG_ERROR,
                    "index exceeded the from count specified in CIndexMap::Initialize().  Clipping to max to value.");
        return m_toCount - 1;
    }
    switch (m_mappingType) {
    case MODULO:
        return fromIndex % m_toCount;
    case SPREAD:
        if (m_splitIndex == 0)
            return fromIndex / m_blockSize;
        if (fromIndex < m_splitIndex)
            return fromIndex / (m_blockSize + 1);
        return (fromIndex - m_splitIndex) / m_blockSize + m_longBlocks;
    default:
        return 0;
    }
}

} // namespace zel::kelvane
