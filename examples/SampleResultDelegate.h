#pragma once

#include <cstdint>

#include "control/AsyncResultManager.h"

namespace zel::sample {

/// Receives the BGP statistics that the asynchronous results handler
/// dispatches and keeps them in a result object under each reported router
/// configuration.
class CSampleResultDelegate {
public:
    /// Registers OnResults for the protocol's results flag.
    void Register();
    void OnResults(kelvane::ProtocolResultVecStruct& results, framework::CScriptableCreator& creator,
                   double tickTime);

    /// BGP records taken, and records whose handle named no sample configuration.
    std::uint64_t GetRecordCount() const { return m_records; }
    std::uint64_t GetUnknownCount() const { return m_unknown; }

private:
    std::uint64_t m_records = 0;
    std::uint64_t m_unknown = 0;
};

} // namespace zel::sample
