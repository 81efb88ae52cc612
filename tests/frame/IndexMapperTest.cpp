/*
 * Table-driven tests of CIndexMapper. Each row initialises a mapper with from and to counts and a
 * mapping type, converts its indices through a copy, and checks the results, the mapping type left
 * in force, and the error lines logged under "kelvane".
 */
#include "frame/IndexMapper.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "RowName.h"
#include "framework/Logger.h"
#include "framework/LoggerForTest.h"

namespace zel::kelvane::test {

using framework::LogCaptureForTest;

namespace {

// These are the exact logged texts: the first for unusable counts, where the mapper falls back to
// ONE_TO_ONE, and the second for an index at or past the from count.
const char* const FALLBACK = "Invalid from or to count specified in CIndexMap::Initialize().  Using ONE_TO_ONE mapping.";
const char* const CLIPPED = "index exceeded the from count specified in CIndexMap::Initialize().  Clipping to max to value.";

struct MapperRow {
    const char* name;
    long from;
    long to;
    CIndexMapper::MAPPING_TYPE type;
    std::vector<long> indices;
    std::vector<long> expected;
    CIndexMapper::MAPPING_TYPE effectiveType;
    std::vector<std::string> logged;
};

// Lets gtest print a failing parameter by the row's name.
void PrintTo(const MapperRow& r, std::ostream* os) { *os << r.name; }

class IndexMapperTest : public ::testing::TestWithParam<MapperRow> {};

// Catches long blocks placed last, a division by a zero block size, a
// fallback that still computes, and a missing or extra log line.
TEST_P(IndexMapperTest, ConvertsIndices)
{
    const MapperRow& r = GetParam();
    LogCaptureForTest capture;
    CIndexMapper mapper;
    mapper.Initialize(r.from, r.to, r.type);
    // Conversions go through a copy, so the copy must keep the initialised mapping.
    const CIndexMapper copy = mapper;
    std::vector<long> got;
    for (long i : r.indices)
        got.push_back(copy[i]);
    EXPECT_EQ(got, r.expected);
    EXPECT_EQ(mapper.GetMappingType(), r.effectiveType);
    EXPECT_EQ(capture.Texts("kelvane", framework::LOG_ERROR), r.logged);
}

// SPREAD 10 onto 3 gives blocks of 4, 3 and 3, with the long block first. MODULO 10 onto 3 maps 7
// to 1 and -4 to -1, since C++ % truncates; 10, at the from count, is clipped to 2 with one log
// line. The unknown type maps 3 to 0 and clips 5 to 1.
INSTANTIATE_TEST_SUITE_P(
    Table, IndexMapperTest,
    ::testing::Values(
        MapperRow{"SpreadTenOntoThree", 10, 3, CIndexMapper::SPREAD, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                  {0, 0, 0, 0, 1, 1, 1, 2, 2, 2}, CIndexMapper::SPREAD, {}},
        MapperRow{"SpreadTwoOntoFive", 2, 5, CIndexMapper::SPREAD, {0, 1}, {0, 1}, CIndexMapper::SPREAD, {}},
        MapperRow{"SpreadSixOntoThreeEven", 6, 3, CIndexMapper::SPREAD, {0, 1, 2, 3, 4, 5}, {0, 0, 1, 1, 2, 2},
                  CIndexMapper::SPREAD, {}},
        MapperRow{"SpreadOntoZeroFallsBack", 10, 0, CIndexMapper::SPREAD, {7}, {7}, CIndexMapper::ONE_TO_ONE,
                  {FALLBACK}},
        MapperRow{"ModuloOntoZeroFallsBack", 10, 0, CIndexMapper::MODULO, {12}, {12}, CIndexMapper::ONE_TO_ONE,
                  {FALLBACK}},
        MapperRow{"NegativeFromCountFallsBack", -1, 3, CIndexMapper::MODULO, {2}, {2}, CIndexMapper::ONE_TO_ONE,
                  {FALLBACK}},
        MapperRow{"ModuloTenOntoThree", 10, 3, CIndexMapper::MODULO, {7, -4, 10}, {1, -1, 2}, CIndexMapper::MODULO,
                  {CLIPPED}},
        MapperRow{"OneToOneIgnoresCounts", 5, 0, CIndexMapper::ONE_TO_ONE, {9, -3}, {9, -3},
                  CIndexMapper::ONE_TO_ONE, {}},
        MapperRow{"UnknownTypeGivesZero", 5, 2, static_cast<CIndexMapper::MAPPING_TYPE>(7), {3, 5}, {0, 1},
                  static_cast<CIndexMapper::MAPPING_TYPE>(7), {CLIPPED}}),
    zel::test::RowName);

} // namespace
} // namespace zel::kelvane::test
