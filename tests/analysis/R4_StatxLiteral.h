#pragma once

// The comparison statistics written exactly as their definition reads: every index recomputed
// from the ring values at every use, two passes over the common years. The oracle that the
// prepared (prefix-sum) comparison is checked against.

#include "analysis/R4_Statx.h"

#include <memory>
#include <random>
#include <vector>

namespace literal {

/// Effective first year and end year (exclusive) of a record.
void EffectiveRange(const TRecord& record, qint64& first, qint64& end);
void CalcGleichlauf(const TRecord& sample, const TRecord& reference, TGleichlaufResult& result);
void CalcTTest(const TRecord& sample, const TRecord& reference, TTTestResult& result);
void CalcRegression(const TRecord& sample, const TRecord& reference, TRegressionResult& result);
double CalcSlotTest(const TRecord& sample, const TRecord& reference, const TTTestResult& t,
                    const TGleichlaufResult& g);

} // namespace literal

namespace statx_test {

/// A record with the given values (raw values the same) whose first ring lies in offset.
std::unique_ptr<TRecord> MakeSeries(int offset, const std::vector<double>& values);

/// A random ring-width series of the given length: log-normal widths around 100, with runs
/// of zeros, flat stretches and repeated values mixed in when rough, and sometimes a
/// chronology with pointer-year signatures and a valid-ring range.
std::unique_ptr<TRecord> RandomSeries(std::mt19937& random, int length, int offset, bool rough);

} // namespace statx_test
