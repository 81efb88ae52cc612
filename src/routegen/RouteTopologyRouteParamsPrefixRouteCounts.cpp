/*
 * Works out how many routes, and how many duplicates, each prefix length gets under the params'
 * distribution type. There is one entry per length, at index length minus one, and every write
 * goes through SetCount. CalcPrefixRouteCounts resets both vectors and dispatches. The linear,
 * exponential and custom paths cap the requested count, warn when they do, and settle any rounding
 * leftover. GetMaxUsedPrefixLength reads the result afterwards.
 */
#include "routegen/RouteTopologyRouteParamsPrefixRouteCounts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "frame/FileLogger.h"
#include "routegen/RouteGenGetPrefixLengthDistCommand.h"
#include "routegen/RouteGenParams.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("kelvane");

// Capacities are computed as doubles, and any from 2^32 up are clamped so that they fit a uint32_t
// count.
constexpr double MAX_U32 = 4294967295.0;
constexpr double TWO_TO_32 = 4294967296.0;

/// How many prefixes of a length the address space holds, every second one
/// only when aggregation is to be prevented, at most 2^32 - 1.
double Capacity(int prefixLength, double divisor)
{
    // With length 8 this gives 255, or 127 with divisor 2, and length 32 gives exactly MAX_U32.
    const double cap = std::floor((std::ldexp(1.0, prefixLength) - 1.0) / divisor);
    return cap < TWO_TO_32 ? cap : MAX_U32;
}

void WarnNotAllRoutes()
{
    KELVANE_LOG(s_log, framework::LOG_WARN,
                "Route Wizard Warning: Unable to create all routes specified. Distribution of routes per prefix may "
                "need to be changed.");
}

/// Lowers `count` to `limit`; true when it had to.
bool Cap(uint32_t& count, double limit)
{
    if (count <= limit)
        return false;
    // Every limit passed in is already floored, so the cast loses nothing.
    count = static_cast<uint32_t>(limit);
    return true;
}

/// Marks the temporary command deleted however the calculation ends.
struct DeleteOnExit {
    framework::CScriptable* object;
    ~DeleteOnExit() { object->MarkDelete(true, true); }
};

} // namespace

CRouteTopologyRouteParamsPrefixRouteCounts::CRouteTopologyRouteParamsPrefixRouteCounts(CWizRouteGenerator* generator,
                                                                                       CRouteGenParams* params)
    : m_routeGenerator(generator), m_routeParams(params)
{
}

void CRouteTopologyRouteParamsPrefixRouteCounts::CalcPrefixRouteCounts()
{
    // Both vectors are refilled with zeros, so a repeated call starts clean and an unknown type
    // leaves every count at zero.
    const size_t max = m_routeParams->GetMaxAllowedPrefixLength();
    m_routeCounts.assign(max, 0);
    m_dupRouteCounts.assign(max, 0);
    switch (m_routeParams->GetPrefixLengthDistType()) {
    case CRouteGenParams::FIXED: CalcFixedPrefixRouteCounts(); break;
    case CRouteGenParams::LINEAR: CalcEvenPrefixRouteCounts(); break;
    case CRouteGenParams::EXPONENTIAL: CalcExponentialPrefixRouteCounts(); break;
    case CRouteGenParams::INTERNET:
    case CRouteGenParams::CUSTOM: CalcDistributionPrefixRouteCounts(); break;
    default: break;
    }
}

void CRouteTopologyRouteParamsPrefixRouteCounts::CalcDistributionPrefixRouteCounts()
{
    // INTERNET and CUSTOM read their percentages from a temporary command run on these params'
    // handle, guarded right after creation.
    framework::CScriptable* object =
        framework::CScriptableCreator().Create(KELVANE_RouteGenGetPrefixLengthDistCommand, nullptr);
    DeleteOnExit guard{object};
    auto& command = static_cast<CRouteGenGetPrefixLengthDistCommand&>(*object);
    command.SetRouteGenParams(m_routeParams->GetObjectHandle());
    command.Execute();
    CalcCustomPrefixRouteCounts(command.GetPrefixLengthDist());
}

uint8_t CRouteTopologyRouteParamsPrefixRouteCounts::GetMaxUsedPrefixLength() const
{
    // Scans from the longest length down and returns a length, not an index, or 0 when every count
    // is zero.
    for (size_t i = m_routeCounts.size(); i > 0; --i)
        if (m_routeCounts[i - 1] != 0)
            return static_cast<uint8_t>(i);
    return 0;
}

void CRouteTopologyRouteParamsPrefixRouteCounts::SetCount(size_t index, uint32_t count)
{
    m_routeCounts[index] = count;
    // With 10 routes at 25 %, the duplicate count is 2, and the min keeps 150 % of 10 at 10.
    const double share = m_routeParams->GetDuplicationPercentage() / 100.0;
    m_dupRouteCounts[index] = std::min(count, static_cast<uint32_t>(std::floor(count * share)));
}

void CRouteTopologyRouteParamsPrefixRouteCounts::CalcFixedPrefixRouteCounts()
{
    const int max = m_routeParams->GetMaxAllowedPrefixLength();
    // Every route goes to the clamped end length, and nothing is set below length 1. At length 24,
    // 20,000,000 routes are cut to 16,777,215 without a warning.
    const int length = std::min<int>(m_routeParams->GetPrefixLengthEnd(), max);
    if (length < 1)
        return;
    uint32_t count = m_routeParams->GetCount();
    Cap(count, Capacity(length, m_routeParams->GetDisableRouteAggregation() ? 2.0 : 1.0));
    SetCount(static_cast<size_t>(length - 1), count);
}

void CRouteTopologyRouteParamsPrefixRouteCounts::CalcEvenPrefixRouteCounts()
{
    const int max = m_routeParams->GetMaxAllowedPrefixLength();
    const int s = std::max<int>(m_routeParams->GetPrefixLengthStart(), 1);
    const int e = std::min<int>(m_routeParams->GetPrefixLengthEnd(), max);
    uint32_t count = m_routeParams->GetCount();
    // Only the longest length's capacity caps the count, and this happens before the range check,
    // so an empty range still warns.
    if (Cap(count, Capacity(e, m_routeParams->GetDisableRouteAggregation() ? 2.0 : 1.0)))
        WarnNotAllRoutes();
    if (s > e)
        return;
    // For lengths 8 to 10 with 10 routes, n is 3, q is 3 and r is 1, so length 10 gets 4 and
    // lengths 8 and 9 get 3 each.
    const uint32_t n = static_cast<uint32_t>(e - s + 1);
    const uint32_t q = count / n;
    const uint32_t r = count % n;
    // The r longest prefix lengths of the range take one route more.
    for (int i = s - 1; i <= e - 1; ++i)
        SetCount(static_cast<size_t>(i), q + (static_cast<uint32_t>(e - 1 - i) < r ? 1 : 0));
}

void CRouteTopologyRouteParamsPrefixRouteCounts::CalcExponentialPrefixRouteCounts()
{
    const int max = m_routeParams->GetMaxAllowedPrefixLength();
    const int s = std::max<int>(m_routeParams->GetPrefixLengthStart(), 1);
    const int e = std::min<int>(m_routeParams->GetPrefixLengthEnd(), max);
    const int n = e - s + 1;
    const double c0 = Capacity(e, m_routeParams->GetDisableRouteAggregation() ? 2.0 : 1.0);
    uint32_t count = m_routeParams->GetCount();
    // Over more than two lengths the cap is twice the longest length's capacity divided by the
    // length count; otherwise it is that capacity.
    if (Cap(count, n > 2 ? std::floor(2.0 * c0 / n) : c0))
        WarnNotAllRoutes();
    if (s > e)
        return;
    double percent = 100.0;
    size_t largest = 0;
    uint32_t largestCount = 0;
    // Each shorter length gets half the share of the next longer one, so 100 routes over lengths
    // 22 to 24 give 50, 25 and 12. The leftover 13 goes to length 24, because among equal counts
    // the longer length wins.
    for (int i = e - 1; i >= s - 1; --i) {
        percent /= 2.0;
        const auto c = static_cast<uint32_t>(std::floor(count * (percent / 100.0)));
        SetCount(static_cast<size_t>(i), c);
        if (c > largestCount) {
            largest = static_cast<size_t>(i);
            largestCount = c;
        }
    }
    // A run that rounds to nothing everywhere keeps its routes in the range.
    SettleRemainder(count, largestCount > 0 ? largest : static_cast<size_t>(e - 1));
}

void CRouteTopologyRouteParamsPrefixRouteCounts::CalcCustomPrefixRouteCounts(framework::CollectionProperty<double>& dist)
{
    const size_t max = m_routeParams->GetMaxAllowedPrefixLength();
    // The array needs one percentage per allowed length; otherwise the counts are left untouched.
    if (dist.Count() != max) {
        KELVANE_LOG(s_log, framework::LOG_ERROR,
                    "Route Wizard Error: Prefix length distribution array is incorrect length.");
        return;
    }
    // What one route costs on average, in addresses of the longest length.
    double weight = 0.0;
    for (size_t i = 0; i < max; ++i)
        weight += (dist.GetAt(i) / 100.0) * std::ldexp(1.0, static_cast<int>(max - 1 - i));
    const double divisor = m_routeParams->GetDisableRouteAggregation() ? 2.0 : 1.0;
    const double x = std::floor((std::ldexp(1.0, static_cast<int>(max)) - 1.0) / divisor) / weight;
    uint32_t count = m_routeParams->GetCount();
    if (Cap(count, x < TWO_TO_32 ? std::floor(x) : MAX_U32))
        WarnNotAllRoutes();

    size_t largest = 0;
    uint32_t largestCount = 0;
    // Ends as the index of the longest length with a positive share, or stays max if there is
    // none.
    size_t longestShared = max;
    for (size_t i = 0; i < max; ++i) {
        const double share = dist.GetAt(i);
        const auto c = static_cast<uint32_t>(std::floor(count * (share / 100.0)));
        SetCount(i, c);
        if (share > 0.0)
            longestShared = i;
        if (c > largestCount) {
            largest = i;
            largestCount = c;
        }
    }
    // largest is 0 both when length 1 leads and when nothing was counted; only the second case is
    // chosen again.
    if (largestCount == 0) {
        // Nothing was counted: the remainder goes to the longest prefix length
        // with a share, or else to the configured end.
        const size_t end = std::clamp<size_t>(m_routeParams->GetPrefixLengthEnd(), 1, max) - 1;
        largest = longestShared < max ? longestShared : end;
    }
    SettleRemainder(count, largest);
}

void CRouteTopologyRouteParamsPrefixRouteCounts::SettleRemainder(uint32_t count, size_t index)
{
    const int64_t sum = std::accumulate(m_routeCounts.begin(), m_routeCounts.end(), int64_t{0});
    const int64_t rest = int64_t{count} - sum;
    if (rest >= 0) {
        // The flooring leftover goes to the given index, and SetCount recomputes its duplicate
        // count.
        SetCount(index, m_routeCounts[index] + static_cast<uint32_t>(rest));
        return;
    }
    // Shares above 100 % in all: the excess comes off the largest counts
    // first (the shorter prefix length among equals).
    std::vector<size_t> order(m_routeCounts.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // With counts 60 and 60 for 100 routes, the 20 too many come off the first, shorter length,
    // leaving 40 and 60.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return m_routeCounts[a] > m_routeCounts[b]; });
    int64_t excess = -rest;
    for (size_t i : order) {
        if (excess == 0)
            break;
        const auto take = static_cast<uint32_t>(std::min<int64_t>(excess, m_routeCounts[i]));
        SetCount(i, m_routeCounts[i] - take);
        excess -= take;
    }
}

} // namespace zel::kelvane
