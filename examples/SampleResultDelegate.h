#pragma once

#include <cstdint>

#include "control/AsyncResultManager.h"

namespace zel::sample {

/// Receives the BGP statistics that the asynchronous results handler
/// dispatches and keeps them in a result object under each reported router
/// configuration. One for the library's life: the handler keeps the first
/// delegate of a flag for good, beyond the plug-in's unregister, so the
/// object it calls is never freed before the library is unloaded.
class CSampleResultDelegate {
public:
    static CSampleResultDelegate& Instance();

    CSampleResultDelegate(const CSampleResultDelegate&) = delete;
    CSampleResultDelegate& operator=(const CSampleResultDelegate&) = delete;

    /// Registers OnResults for the protocol's results flag; again after a new
    /// register, the handler keeping the first, which calls this same object.
    void Register();
    void OnResults(kelvane::ProtocolResultVecStruct& results, framework::CScriptableCreator& creator,
                   double tickTime);

    /// BGP records taken, and records whose handle named no sample configuration.
    std::uint64_t GetRecordCount() const { return m_records; }
    std::uint64_t GetUnknownCount() const { return m_unknown; }

private:
    CSampleResultDelegate() = default;

    std::uint64_t m_records = 0;
    std::uint64_t m_unknown = 0;
};

} // namespace zel::sample
