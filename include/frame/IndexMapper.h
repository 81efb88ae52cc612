#pragma once

#include <cstdint>

#include "frame/Export.h"

namespace zel::kelvane {

/// Maps an index of a "from" list onto an index of a "to" list: one to one,
/// cyclically, or by spreading the from list over the to list in contiguous
/// blocks whose sizes differ by at most one (the longer blocks first).
class KELVANE_EXPORT CIndexMapper {
public:
    enum MAPPING_TYPE : uint32_t { ONE_TO_ONE = 0, MODULO = 1, SPREAD = 2 };

    CIndexMapper() = default;
    CIndexMapper(const CIndexMapper&) = default;
    CIndexMapper& operator=(const CIndexMapper&) = default;
    virtual ~CIndexMapper() = default;

    /// A count that is not positive falls back to ONE_TO_ONE (logged at
    /// Error unless the type already was ONE_TO_ONE).
    void Initialize(long fromCount, long toCount, MAPPING_TYPE type);

    /// ONE_TO_ONE gives the index itself. Otherwise an index at or above the
    /// from count is clipped to the last to index (logged at Error); MODULO
    /// keeps the sign of the index; an unknown type gives 0.
    long ConvertIndex(long fromIndex) const;
    long operator[](long fromIndex) const { return ConvertIndex(fromIndex); }

    MAPPING_TYPE GetMappingType() const { return m_mappingType; }

private:
    MAPPING_TYPE m_mappingType = ONE_TO_ONE;
    long m_fromCount = 0;
    long m_toCount = 0;
    long m_blockSize = 0;  ///< from indices in a short block (SPREAD)
    long m_longBlocks = 0; ///< blocks holding one index more, placed first (SPREAD)
    long m_splitIndex = 0; ///< first from index of the short blocks (SPREAD)
};

} // namespace zel::kelvane
