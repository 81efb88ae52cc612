#pragma once

#include <cstdint>

#include "frame/Export.h"

namespace zel::kelvane {

class CWizRouteGenData;
class CWizRouteGenRouteData;
class CWizRouteGenerator;

/// One port of a generation run: its weight by speed and its routers.
class KELVANE_EXPORT CWizRouteGenPortData {
public:
    CWizRouteGenPortData() = default;
    CWizRouteGenPortData(const CWizRouteGenPortData&) = delete;
    CWizRouteGenPortData& operator=(const CWizRouteGenPortData&) = delete;
    virtual ~CWizRouteGenPortData() = default;

    virtual uint32_t GetNumRouters() const = 0;
    /// Hands a block to the port's router of that index.
    virtual void AddRoute(int routerIndex, const CWizRouteGenRouteData& route) = 0;

    double GetBitsPerSec() const { return m_bitsPerSec; }
    void SetBitsPerSec(double bitsPerSec) { m_bitsPerSec = bitsPerSec; }
    CWizRouteGenData* GetGenData() const { return m_genData; }
    void SetGenData(CWizRouteGenData* genData) { m_genData = genData; }
    /// The data set's generator, or null without a data set.
    CWizRouteGenerator* GetRouteGenerator() const;

protected:
    CWizRouteGenData* m_genData = nullptr;
    double m_bitsPerSec = 100.0;
};

} // namespace zel::kelvane
