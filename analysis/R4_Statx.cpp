/*
 * Compares ring-width series with each other. It computes per-ring transforms, two t-values, the
 * Gleichlauf agreement of year-to-year directions, a regression and a score chosen by the
 * slot-test setting, and it holds the three-significant-digit rule by which these are shown.
 * TPreparedSeries::Prepare fixes a window Lo..Hi of ring indices and stores the transforms with
 * prefix sums. OverlapAt then turns a placement of two prepared series into window indices, and
 * TTestAt, GleichlaufAt and RegressionAt read only the overlapping parts. CompareAllPairs runs
 * this for every pair in tiles, while the record adapters prepare two records over their common
 * years for single comparisons and for the statistics panel, which reads its options and
 * thresholds from Settings().
 */
#include "analysis/R4_Statx.h"

#include "model/R4_Settings.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <optional>

// ---------------------------------------------------------------------------------------------
// Slot tests

TSlotTest SlotTestOf(int ordinal) {
    // An ordinal outside 0..SlotTestCount-1, such as a stale setting, falls back to DI1.
    return ordinal >= 0 && ordinal < SlotTestCount ? static_cast<TSlotTest>(ordinal)
                                                   : TSlotTest::DI1;
}

QString SlotTestShortName(TSlotTest test) {
    // All three name tables are indexed by the enum value, so their order must follow the
    // enumerators that SlotTestOf casts ordinals to.
    static const std::array<QString, SlotTestCount> names = {
        QStringLiteral("DI1"), QStringLiteral("DI2"), QStringLiteral("CC"),
        QStringLiteral("TCC"), QStringLiteral("SDD"), QStringLiteral("CHI")};
    return names[static_cast<size_t>(test)];
}

QString SlotTestLongName(TSlotTest test) {
    static const std::array<QString, SlotTestCount> names = {
        QStringLiteral("DateIndex 1"),     QStringLiteral("DateIndex 2"),
        QStringLiteral("Corr. Coeff."),    QStringLiteral("T-Dist CC"),
        QStringLiteral("Std. Dev. Diff."), QStringLiteral("Chi square")};
    return names[static_cast<size_t>(test)];
}

QString SlotTestSettingsText(TSlotTest test) {
    static const std::array<QString, SlotTestCount> names = {
        QStringLiteral("DI1 DateIndex Algorithm1"),    QStringLiteral("DI2 DateIndex Algorithm 2"),
        QStringLiteral("CC  Correlation Coefficient"), QStringLiteral("TCC T-Distribution CC"),
        QStringLiteral("SDD Std. Dev. Diff."),         QStringLiteral("CHI Chi square")};
    return names[static_cast<size_t>(test)];
}

// ---------------------------------------------------------------------------------------------
// One series

double RingValue(std::span<const double> values, qint64 index) {
    // Indices outside the series read as 0, which the transforms rely on at the ends of the
    // series.
    return index >= 0 && index < static_cast<qint64>(values.size())
               ? values[static_cast<size_t>(index)]
               : 0.0;
}

int TrendCode(std::span<const double> values, qint64 i) {
    // The codes are 7 for a rise, 5 for no change and 3 for a fall, and ring 0 is always 5.
    // Example: values 10, 12, 12, 9 give 5, 7, 5, 3. Past either end RingValue supplies 0, so the
    // ring one past a positive last ring gives 3.
    if (i == 0) {
        return 5;
    }
    const bool inside = i > 0 && i < static_cast<qint64>(values.size());
    const double before = inside ? values[static_cast<size_t>(i - 1)] : RingValue(values, i - 1);
    const double value = inside ? values[static_cast<size_t>(i)] : RingValue(values, i);
    return before < value ? 7 : before == value ? 5 : 3;
}

// Like TrendCode, but with no 5 after ring 0: equal neighbours give 7, for example 12 then 12.
int StrictTrendCode(std::span<const double> values, qint64 i) {
    if (i == 0) {
        return 5;
    }
    return RingValue(values, i - 1) > RingValue(values, i) ? 3 : 7;
}

// Over five rings, 500 * ring / sum equals 100 * ring / mean of the five. Example: rings 8, 9, 10,
// 11, 12 give 500 * 10 / 50 = 100. A zero sum gives 1.
double BaillieIndex(std::span<const double> values, qint64 i, bool exact) {
    const qint64 n = static_cast<qint64>(values.size());
    if (i >= 2 && i + 2 < n) { // five rings inside the series: the common case, read directly
        const double* ring = values.data() + i;
        const double denominator = ring[-2] + ring[-1] + ring[0] + ring[1] + ring[2];
        return denominator == 0 ? 1.0 : 500 * ring[0] / denominator;
    }
    auto x = [values](qint64 j) { return RingValue(values, j); };
    double weight = 500;
    double denominator = 0;
    // With exact set, the last two rings divide by the rings that exist, and the weight 400 or 300
    // keeps 100 * ring / mean. Without exact, they fall through to the five-ring form, with the
    // missing rings read as 0. The first two rings use 3 or 4 rings in the same way.
    if (exact && i == n - 2) {
        weight = 400;
        denominator = x(i - 2) + x(i - 1) + x(i) + x(i + 1);
    } else if (exact && i == n - 1) {
        weight = 300;
        denominator = x(i - 2) + x(i - 1) + x(i);
    } else if (i == 0) {
        weight = 300;
        denominator = x(0) + x(1) + x(2);
    } else if (i == 1) {
        weight = 400;
        denominator = x(0) + x(1) + x(2) + x(3);
    } else {
        denominator = x(i - 2) + x(i - 1) + x(i) + x(i + 1) + x(i + 2);
    }
    return denominator == 0 ? 1.0 : weight * x(i) / denominator;
}

// Log of the ratio to the previous ring: 10 then 12 gives ln 1.2 ≈ 0.182. Ring 0, and any ring
// whose value or predecessor is 0, gives 0.
double HollsteinIndex(std::span<const double> values, qint64 i) {
    if (i == 0) {
        return 0;
    }
    const double value = RingValue(values, i);
    const double before = RingValue(values, i - 1);
    // Ring values are never negative, so a positive pair is the only case with a logarithm.
    return value > 0 && before > 0 ? std::log(value / before) : 0.0;
}

// Mean of 2|x[i] - x[i-1]| / (x[i] + x[i-1]) over adjacent pairs, each term in float. Example: 10
// then 12 give 4 / 22 ≈ 0.182. Fewer than two values give 0, and a pair summing to 0 stops the
// loop with -1.
float MeanSensitivity(std::span<const double> values) {
    if (values.size() < 2) {
        return 0;
    }
    double sum = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        const float change = static_cast<float>(std::fabs(values[i] - values[i - 1]) * 2);
        const float level = static_cast<float>(std::fabs(values[i] + values[i - 1]));
        if (level == 0) {
            return -1;
        }
        sum += static_cast<double>(change) / static_cast<double>(level);
    }
    return static_cast<float>(sum / static_cast<double>(values.size() - 1));
}

int MinDepth(std::span<const qint32> depths) {
    // An empty list returns the start value 100000, just as MaxDepth returns -100000.
    int smallest = 100000;
    for (qint32 depth : depths) {
        smallest = std::min(smallest, depth);
    }
    return smallest;
}

int MaxDepth(std::span<const qint32> depths) {
    int largest = -100000;
    for (qint32 depth : depths) {
        largest = std::max(largest, depth);
    }
    return largest;
}

// ---------------------------------------------------------------------------------------------
// The display rule

namespace {

/// A value rounded to 3 significant digits: Mantissa (100..999, or 0) x 10^(Exponent - 2).
struct TStatDigits {
    bool Negative = false;
    int Mantissa = 0;
    int Exponent = 0; ///< decimal exponent of the leading digit
};

constexpr int MaxPower = 22; // 10^22 is the largest power of ten a double holds exactly

// The table is built once, on first use, by repeated multiplication, which stays exact up to
// 10^22. Other exponents, negative ones included, go to std::pow.
double PowerOfTen(int exponent) {
    static const auto powers = [] {
        std::array<double, MaxPower + 1> table{};
        double power = 1;
        for (double& entry : table) {
            entry = power;
            power *= 10;
        }
        return table;
    }();
    if (exponent >= 0 && exponent <= MaxPower) {
        return powers[static_cast<size_t>(exponent)];
    }
    return std::pow(10.0, exponent);
}

/// |value| scaled so that its leading digit is the hundreds digit.
double ScaleToThreeDigits(double magnitude, int exponent) {
    // Example: magnitude 0.0456 with exponent -2 gives shift 4, so 456.
    const int shift = 2 - exponent;
    return shift >= 0 ? magnitude * PowerOfTen(shift) : magnitude / PowerOfTen(-shift);
}

TStatDigits RoundStat(double value) {
    TStatDigits digits;
    const double magnitude = std::fabs(value);
    // Zero, NaN and infinity all give the zero digits with Negative false; the negated comparison
    // also catches NaN.
    if (!(magnitude > 0) || !std::isfinite(magnitude)) {
        return digits;
    }
    digits.Negative = value < 0;
    // floor(log10) can land one decade off near a power of ten. The two checks below move the
    // exponent until the scaled value lies in 100..999.99.
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    double scaled = ScaleToThreeDigits(magnitude, exponent);
    if (scaled >= 1000) { // log10 rounded up to the next power
        scaled = ScaleToThreeDigits(magnitude, ++exponent);
    } else if (scaled < 100) {
        scaled = ScaleToThreeDigits(magnitude, --exponent);
    }
    // Example: 12345 has exponent 4 and scales to 123.45, so mantissa 123, shown as 1.23E+04.
    int mantissa = static_cast<int>(std::nearbyint(scaled));
    // A scaled 999.6 rounds to 1000, which becomes 100 one decade up. So 99.96 gives mantissa 100
    // with exponent 2, that is 100.
    if (mantissa == 1000) {
        mantissa = 100;
        ++exponent;
    }
    digits.Mantissa = mantissa;
    digits.Exponent = exponent;
    return digits;
}

/// The hundredths shown in fixed-point notation (|value| < 1000 after rounding).
long long Hundredths(const TStatDigits& digits) {
    // value * 100 = Mantissa * 10^Exponent. Example: 12.3 (123, exponent 1) gives 1230 hundredths,
    // and 456 (exponent 2) gives 45600.
    if (digits.Exponent >= 0) {
        return digits.Mantissa * static_cast<long long>(PowerOfTen(digits.Exponent));
    }
    // Example: 0.0456 (456, exponent -2) gives 4.56, rounded to 5 hundredths, shown as 0.05.
    return static_cast<long long>(std::nearbyint(digits.Mantissa / PowerOfTen(-digits.Exponent)));
}

} // namespace

QString FormatStat(double value) {
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    const TStatDigits digits = RoundStat(value);
    // The decimal point comes from the current QLocale, so the text depends on the user's locale.
    const QString point = QLocale().decimalPoint();
    // Exponent 3 or more means |value| rounds to 1000 or more. These values are shown as a
    // mantissa with two decimals and a two-digit exponent, so 12345 gives "1.23E+04" and 999.6
    // gives "1.00E+03".
    if (digits.Exponent >= 3) {
        const QString sign = digits.Negative ? QStringLiteral("-") : QString();
        return sign + QString::number(digits.Mantissa / 100) + point +
               QStringLiteral("%1").arg(digits.Mantissa % 100, 2, 10, QLatin1Char('0')) +
               QStringLiteral("E+") +
               QStringLiteral("%1").arg(digits.Exponent, 2, 10, QLatin1Char('0'));
    }
    const long long hundredths = Hundredths(digits);
    // -0.004 rounds to 0 hundredths, so it prints "0.00" with no minus sign.
    const QString sign = digits.Negative && hundredths != 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(hundredths / 100) + point +
           QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// Returns the number that FormatStat shows: 12345 gives 123 * 10^2 = 12300, 12.345 gives 1230
// hundredths, that is 12.3, and -0.004 gives 0.0, never -0.0.
double StatDisplayValue(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const TStatDigits digits = RoundStat(value);
    const double sign = digits.Negative ? -1.0 : 1.0;
    if (digits.Exponent >= 3) {
        return sign * digits.Mantissa * PowerOfTen(digits.Exponent - 2);
    }
    const long long hundredths = Hundredths(digits);
    return hundredths == 0 ? 0.0 : sign * static_cast<double>(hundredths) / 100;
}

// ---------------------------------------------------------------------------------------------
// Two series: common range and the prepared transforms

TCommonRange CommonRange(qint64 firstA, qint64 endA, qint64 firstB, qint64 endB) {
    TCommonRange range;
    range.First = std::max(firstA, firstB);
    range.End = std::min(endA, endB);
    // End is exclusive. End equal to First is an empty range, but it is not flagged Disjoint.
    range.Disjoint = range.End < range.First;
    return range;
}

namespace {

/// Subtracts the mean of the values (NaN marks a masked value: left out of the mean, held as
/// 0) and returns that mean.
double Centre(std::vector<double>& values) {
    // The sum is kept in long double. With no unmasked value the centre is 0, and masked entries
    // still become 0.
    long double total = 0;
    int counted = 0;
    for (double value : values) {
        if (!std::isnan(value)) {
            total += value;
            ++counted;
        }
    }
    const double centre = counted > 0 ? static_cast<double>(total / counted) : 0.0;
    for (double& value : values) {
        value = std::isnan(value) ? 0.0 : value - centre;
    }
    return centre;
}

long double Square(double value) {
    // Squares are formed in long double, so the prefix sums of squares keep the extra precision.
    return static_cast<long double>(value) * value;
}

} // namespace

void TPreparedSeries::Prepare(const TSeriesView& series, const TCompareOptions& options) {
    // The window spans the effective rings; with EndIndex below FirstIndex the window is empty.
    Prepare(series, series.FirstIndex, std::max(series.FirstIndex, series.EndIndex), options);
}

void TPreparedSeries::Prepare(const TSeriesView& series, int lo, int hi,
                              const TCompareOptions& options) {
    SeriesOffset = series.Offset;
    SeriesLength = static_cast<int>(series.Values.size());
    EffectiveFirst = series.FirstIndex;
    EffectiveEnd = series.EndIndex;
    Lo = lo;
    // Hi is raised to Lo, so an inverted range prepares an empty window rather than a negative
    // count.
    Hi = std::max(lo, hi);
    PrepareTransforms(series, options);
    PreparePointers(series, options);
}

void TPreparedSeries::PrepareTransforms(const TSeriesView& series, const TCompareOptions& options) {
    const size_t count = static_cast<size_t>(Hi - Lo);
    const std::span<const double> values = series.Values;
    Baillie.resize(count);
    LogBaillie.resize(count);
    Hollstein.resize(count);
    Trend.resize(count);
    NonPositiveRings.clear();
    for (size_t j = 0; j < count; ++j) {
        const qint64 ring = Lo + static_cast<qint64>(j);
        // BaillieIndex reads the whole series, so a ring near the window edge still uses its real
        // neighbours outside the window; only the ends of the series use the edge formulas.
        const double index = BaillieIndex(values, ring, options.ExactTTest);
        Baillie[j] = index;
        // A non-positive index has no logarithm. The NaN marks the ring as masked for Centre,
        // which then stores 0 there.
        LogBaillie[j] = index > 0 ? std::log(index) : std::nan("");
        Hollstein[j] = HollsteinIndex(values, ring);
        // Codes 3, 5 and 7 become -1, 0 and +1, for example (3 - 5) / 2 = -1, as TrendDistance
        // expects.
        Trend[j] = static_cast<std::int8_t>((TrendCode(values, ring) - 5) / 2);
        // The negated test also catches a NaN index. j grows, so NonPositiveRings is ascending, as
        // CountIn, IsMasked and MaskedCross require.
        if (!(index > 0)) {
            NonPositiveRings.push_back(static_cast<int>(j));
        }
    }
    // Only LogBaillie carries NaN marks from the loop above. So every ring enters the Hollstein
    // and Baillie means, while masked log indices become 0.
    LogBaillieCentre = Centre(LogBaillie);
    HollsteinCentre = Centre(Hollstein);
    BaillieCentre = Centre(Baillie);
    // Entry j holds the sums over the first j centred values. The sums over window rings j..j+n-1
    // are entry j+n minus entry j, so any overlap costs two reads. Example: values 1, 2, 3 give
    // entries 0, 1, 3, 6, and rings 1..2 sum to 6 - 1 = 5.
    TTestSums.resize(count + 1);
    RegressionSums.resize(count + 1);
    TTestSums[0] = {};
    RegressionSums[0] = {};
    for (size_t j = 0; j < count; ++j) {
        const TTTestSums& before = TTestSums[j];
        TTestSums[j + 1] = {
            before.LogBaillie + LogBaillie[j], before.LogBaillieSq + Square(LogBaillie[j]),
            before.Hollstein + Hollstein[j], before.HollsteinSq + Square(Hollstein[j])};
        RegressionSums[j + 1] = {RegressionSums[j].Baillie + Baillie[j],
                                 RegressionSums[j].BaillieSq + Square(Baillie[j])};
    }
}

void TPreparedSeries::PreparePointers(const TSeriesView& series, const TCompareOptions& options) {
    PointerRings.clear();
    // Pointer rings are collected only for a chronology. For other series the list stays empty,
    // and PointerGleichlauf reports no pointer years.
    if (!series.Chrono) {
        return;
    }
    const qint64 signatures = static_cast<qint64>(series.Signatures.size());
    // Pointer rings are stored as ascending window indices. Rings beyond the signature list, or
    // with a signature not above WeiserMinPercent, are left out.
    for (int j = 0; j < Hi - Lo; ++j) {
        const qint64 ring = Lo + j;
        if (ring >= 0 && ring < signatures &&
            series.Signatures[static_cast<size_t>(ring)] > options.WeiserMinPercent) {
            PointerRings.push_back(j);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Two series: the comparison at one position

TPairOverlap OverlapAt(const TPreparedSeries& sample, qint64 sampleOffset,
                       const TPreparedSeries& reference) {
    // sampleOffset lets a caller place the sample at any year while the reference stays at its own
    // offset. The common range is counted in years and limited by the effective ranges of both
    // series.
    TPairOverlap overlap;
    overlap.Range = CommonRange(
        sampleOffset + sample.FirstIndex(), sampleOffset + sample.EndIndex(),
        reference.Offset() + reference.FirstIndex(), reference.Offset() + reference.EndIndex());
    overlap.Count = overlap.Range.Overlap();
    if (overlap.Count > 0) {
        // Converts years to window indices. Example: a common range from year 1510, sample offset
        // 1500 and sample Lo 4 give SampleIndex 6.
        overlap.SampleIndex = static_cast<int>(overlap.Range.First - sampleOffset - sample.Lo);
        overlap.ReferenceIndex =
            static_cast<int>(overlap.Range.First - reference.Offset() - reference.Lo);
        // The overlap must lie inside both prepared windows, because every reader below indexes
        // the vectors with these values unchecked.
        Q_ASSERT(overlap.SampleIndex >= 0 &&
                 overlap.SampleIndex + overlap.Count <= sample.Hi - sample.Lo);
        Q_ASSERT(overlap.ReferenceIndex >= 0 &&
                 overlap.ReferenceIndex + overlap.Count <= reference.Hi - reference.Lo);
    }
    return overlap;
}

namespace {

/// Sum of a[j] * b[j] over n values, in four independent vector sums so that the loop is
/// bound by throughput rather than by the latency of one running sum.
__attribute__((target_clones("avx2", "default"))) double Dot(const double* a, const double* b,
                                                             int n) {
    using TVector = double __attribute__((vector_size(32)));
    // target_clones makes GCC or Clang build an AVX2 and a default version and pick one when the
    // program loads. memcpy loads four doubles with no alignment demand. Summing in four lanes and
    // then in pairs orders the additions differently from a plain loop, so the last bits may
    // differ from one.
    TVector sums[4] = {};
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        for (int lane = 0; lane < 4; ++lane) {
            TVector x;
            TVector y;
            std::memcpy(&x, a + j + 4 * lane, sizeof x);
            std::memcpy(&y, b + j + 4 * lane, sizeof y);
            sums[lane] += x * y;
        }
    }
    const TVector total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    double sum = (total[0] + total[1]) + (total[2] + total[3]);
    // The up to 15 values left over are added one by one.
    for (; j < n; ++j) {
        sum += a[j] * b[j];
    }
    return sum;
}

/// Sum of |a[j] - b[j]| over n trend codes (-1, 0, +1). Shifted by one, the codes are the
/// unsigned bytes 0 .. 2, whose absolute differences the processor sums sixteen at a time.
int TrendDistance(const std::int8_t* a, const std::int8_t* b, int n) {
    // _mm_sad_epu8 works on unsigned bytes, hence the shift by one: codes +1 and -1 become 2 and
    // 0, a distance of 2.
    const __m128i one = _mm_set1_epi8(1);
    __m128i sums = _mm_setzero_si128();
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i x =
            _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j)), one);
        const __m128i y =
            _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j)), one);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(x, y));
    }
    // Each 64-bit half holds the sum of its eight bytes per step.
    int distance = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    for (; j < n; ++j) {
        distance += std::abs(a[j] - b[j]);
    }
    return distance;
}

/// How many of the ascending rings lie in j .. j + n - 1.
int CountIn(const std::vector<int>& rings, int j, int n) {
    // The rings in j..j+n-1 lie between the first ring >= j and the first ring >= j+n, both found
    // by binary search on the ascending list.
    if (rings.empty()) {
        return 0;
    }
    return static_cast<int>(std::lower_bound(rings.begin(), rings.end(), j + n) -
                            std::lower_bound(rings.begin(), rings.end(), j));
}

bool IsMasked(const TPreparedSeries& series, int j) {
    return std::binary_search(series.NonPositiveRings.begin(), series.NonPositiveRings.end(), j);
}

/// The sums of the t-test transforms over the n rings from window index j.
TPreparedSeries::TTTestSums TTestSumsOf(const TPreparedSeries& series, int j, int n) {
    // Window index j+n may equal the window size, which the count + 1 entries allow.
    const TPreparedSeries::TTTestSums& from = series.TTestSums[static_cast<size_t>(j)];
    const TPreparedSeries::TTTestSums& to = series.TTestSums[static_cast<size_t>(j + n)];
    return {to.LogBaillie - from.LogBaillie, to.LogBaillieSq - from.LogBaillieSq,
            to.Hollstein - from.Hollstein, to.HollsteinSq - from.HollsteinSq};
}

/// The logarithms of one series' Baillie-Pilcher indices over n rings: their sum, the sum of
/// squared deviations from their mean, and that mean's distance from the series' centre. The
/// mean divides by n although the masked rings (index <= 0) add nothing, and a masked ring's
/// deviation is 0.
struct TLogBaillieRun {
    double Sum = 0;
    double DevSq = 0;
    double Shift = 0;
    int Masked = 0;
};

TLogBaillieRun LogBaillieRun(const TPreparedSeries& series, const TPreparedSeries::TTTestSums& sums,
                             int j, int n) {
    TLogBaillieRun run;
    run.Sum = static_cast<double>(sums.LogBaillie);
    run.Masked = CountIn(series.NonPositiveRings, j, n);
    // Masked rings hold 0 after centring, so Sum covers only the unmasked centred logs. The raw
    // mean over n, with masked rings counted as 0, minus the centre reduces to (Sum - centre *
    // Masked) / n. Expanding the sum of (value - Shift)^2 over unmasked rings gives DevSq. Example
    // without masks: centred 0.1 and 0.3 give Sum 0.4, Shift 0.2, squares 0.1 and DevSq 0.1 - 0.16
    // + 0.08 = 0.02.
    run.Shift = (run.Sum - series.LogBaillieCentre * run.Masked) / n;
    run.DevSq = static_cast<double>(sums.LogBaillieSq) - 2 * run.Shift * run.Sum +
                run.Shift * run.Shift * (n - run.Masked);
    return run;
}

/// For the masked rings of `masked` among its n rings from window index jm: the sum of the
/// other series' centred logarithms at the same years (from its window index jo), and how many
/// of those years are masked in the other series too.
struct TMaskedCross {
    double OtherSum = 0;
    int BothMasked = 0;
};

TMaskedCross MaskedCross(const TPreparedSeries& masked, int jm, const TPreparedSeries& other,
                         int jo, int n) {
    TMaskedCross cross;
    const std::vector<int>& rings = masked.NonPositiveRings;
    for (auto it = std::lower_bound(rings.begin(), rings.end(), jm);
         it != rings.end() && *it < jm + n; ++it) {
        // A masked window index in one series maps to the same year in the other by the difference
        // of their start indices.
        const int otherIndex = *it - jm + jo;
        cross.OtherSum += other.LogBaillie[static_cast<size_t>(otherIndex)];
        cross.BothMasked += IsMasked(other, otherIndex) ? 1 : 0;
    }
    return cross;
}

/// Sum of dS * dR for the logarithms of the Baillie-Pilcher indices, from the dot product of
/// the centred values and the corrections for masked rings.
double LogBaillieCross(const TPreparedSeries& s, int i, const TLogBaillieRun& rs,
                       const TPreparedSeries& r, int k, const TLogBaillieRun& rr, int n) {
    // Masked values are 0, so the dot product covers only years where both series are unmasked.
    // Expanding the sum of (cS - ShiftS)(cR - ShiftR) over those years needs each series' sum
    // there and the count of such years. Each sum is the series' own Sum minus its values at years
    // masked in the other. The count is n minus both mask counts plus the years masked in both.
    const double dot = Dot(s.LogBaillie.data() + i, r.LogBaillie.data() + k, n);
    double sampleAtUnmaskedReference = rs.Sum;
    double referenceAtUnmaskedSample = rr.Sum;
    int bothUnmasked = n - rs.Masked - rr.Masked;
    if (rr.Masked > 0) {
        const TMaskedCross cross = MaskedCross(r, k, s, i, n);
        sampleAtUnmaskedReference -= cross.OtherSum;
        bothUnmasked += cross.BothMasked;
    }
    if (rs.Masked > 0) {
        referenceAtUnmaskedSample -= MaskedCross(s, i, r, k, n).OtherSum;
    }
    return dot - rr.Shift * sampleAtUnmaskedReference - rs.Shift * referenceAtUnmaskedSample +
           rs.Shift * rr.Shift * bothUnmasked;
}

/// Whether a sum of squared deviations over n years is a standard deviation of at most
/// ZeroSpread.
bool HasNoSpread(double devSq, int n) {
    // Tests a standard deviation sqrt(devSq / n) of at most ZeroSpread, without taking a square
    // root.
    return devSq <= n * (ZeroSpread * ZeroSpread);
}

/// The correlation from the sum of products and the sums of squares of the deviations.
double CorrelationOf(double cross, double devSqS, double devSqR) {
    return cross / std::sqrt(devSqS * devSqR);
}

bool IsPerfect(double r) {
    // Near |r| = 1 the TValue denominator 1 - r^2 approaches zero; such correlations are treated
    // as perfect.
    return 1 - r * r < CorrelationLimit;
}

double TValue(double r, int n) {
    // t = r * sqrt((n - 2) / (1 - r^2)); for example, r = 0.5 and n = 27 give 0.5 * sqrt(33.3) ≈
    // 2.89.
    return r * std::sqrt((n - 2) / (1 - r * r));
}

} // namespace

void TTestAt(const TPreparedSeries& s, const TPreparedSeries& r, const TPairOverlap& overlap,
             TTTestResult& result) {
    // The result is reset first. A disjoint placement reports only its overlap count, and fewer
    // than six common years set Invalid with both t-values 0.
    result = {};
    result.Overlap = overlap.Count;
    if (overlap.Range.Disjoint) {
        return;
    }
    const int n = overlap.Count;
    if (n < 6) {
        result.Invalid = true;
        return;
    }
    const int i = overlap.SampleIndex;
    const int k = overlap.ReferenceIndex;
    const TPreparedSeries::TTTestSums sumsS = TTestSumsOf(s, i, n);
    const TPreparedSeries::TTTestSums sumsR = TTestSumsOf(r, k, n);
    const TLogBaillieRun bs = LogBaillieRun(s, sumsS, i, n);
    const TLogBaillieRun br = LogBaillieRun(r, sumsR, k, n);
    // A pair of index series without spread has no correlation: its own t-value stays 0, the
    // other one is computed as usual.
    std::optional<double> rB;
    if (!HasNoSpread(bs.DevSq, n) && !HasNoSpread(br.DevSq, n)) {
        rB = CorrelationOf(LogBaillieCross(s, i, bs, r, k, br, n), bs.DevSq, br.DevSq);
    }
    const double sumHS = static_cast<double>(sumsS.Hollstein);
    const double sumHR = static_cast<double>(sumsR.Hollstein);
    // Hollstein values have no masks, so their deviations follow from the prefix sums alone: the
    // sum of squares minus the square of the sum over n.
    const double devSqHS = static_cast<double>(sumsS.HollsteinSq) - sumHS * sumHS / n;
    const double devSqHR = static_cast<double>(sumsR.HollsteinSq) - sumHR * sumHR / n;
    std::optional<double> rH;
    if (!HasNoSpread(devSqHS, n) && !HasNoSpread(devSqHR, n)) {
        const double crossH =
            Dot(s.Hollstein.data() + i, r.Hollstein.data() + k, n) - sumHS * sumHR / n;
        rH = CorrelationOf(crossH, devSqHS, devSqHR);
    }
    // rB is checked before rH. If either is perfect, both t-values become the substitute with that
    // correlation's sign, except a t-value whose correlation was never computed, which stays 0.
    for (const std::optional<double>& correlation : {rB, rH}) {
        if (correlation && IsPerfect(*correlation)) {
            const double substitute = std::copysign(SubstituteTValue, *correlation);
            result.TBP = rB ? substitute : 0.0;
            result.THO = rH ? substitute : 0.0;
            return;
        }
    }
    result.TBP = rB ? TValue(*rB, n) : 0.0;
    result.THO = rH ? TValue(*rH, n) : 0.0;
}

QString SignificanceMark(double gleichlauf, int n) {
    static const QString none = QStringLiteral("   ");
    static const QString one = QStringLiteral("  #");
    static const QString two = QStringLiteral(" ##");
    static const QString three = QStringLiteral("###");
    // A scan meets the same overlap at most positions: keep the limits of the last one.
    struct TLimits {
        int N = -1;
        double One = 0;
        double Two = 0;
        double Three = 0;
    };
    // Each thread keeps its own cached limits. The limits shrink with sqrt(n): n = 100 divides
    // each limit by 10.
    thread_local TLimits limits;
    if (limits.N != n) {
        const double q = std::sqrt(static_cast<double>(n));
        limits = {n, 50 + SignificanceLimit1 / q, 50 + SignificanceLimit2 / q,
                  50 + SignificanceLimit3 / q};
    }
    // Each later test overrides the earlier mark, so the mark of the last limit reached, in the
    // order one, two, three, is returned.
    const QString* mark = &none;
    if (gleichlauf >= limits.One) {
        mark = &one;
    }
    if (gleichlauf >= limits.Two) {
        mark = &two;
    }
    if (gleichlauf >= limits.Three) {
        mark = &three;
    }
    return *mark;
}

namespace {

int StrictCode(const TPreparedSeries& series, int j) {
    // Ring 0 of the series has no predecessor and gets 5. Otherwise a fall is 3 and no change or a
    // rise is 7, as StrictTrendCode gives for the raw values.
    if (series.Lo + j == 0) {
        return 5;
    }
    return series.Trend[static_cast<size_t>(j)] < 0 ? 3 : 7;
}

void PointerGleichlauf(const TPreparedSeries& s, int i, const TPreparedSeries& r, int k, int n,
                       TGleichlaufResult& result) {
    // Only the reference's pointer rings inside the overlap count. Each one is mapped to the
    // sample's window index and compared by strict codes.
    const std::vector<int>& rings = r.PointerRings;
    int pointers = 0;
    int agreements = 0;
    for (auto it = std::lower_bound(rings.begin(), rings.end(), k);
         it != rings.end() && *it < k + n; ++it) {
        ++pointers;
        agreements += StrictCode(s, *it - k + i) == StrictCode(r, *it) ? 1 : 0;
    }
    result.PointerYears = pointers;
    // Gives the percentage of agreeing pointer years, so 3 of 4 give 75; without pointer years it
    // is 0.
    result.PointerGleichlauf =
        pointers > 0 ? static_cast<double>(agreements) / pointers * 100 : 0.0;
}

} // namespace

void GleichlaufAt(const TPreparedSeries& s, const TPreparedSeries& r, const TPairOverlap& overlap,
                  TGleichlaufResult& result) {
    result = {};
    result.Overlap = overlap.Count;
    if (overlap.Range.Disjoint) {
        return;
    }
    const int n = overlap.Count;
    // Fewer than three common years set Invalid; a disjoint placement has already returned reset
    // but not Invalid.
    if (n < 3) {
        result.Invalid = true;
        return;
    }
    const int i = overlap.SampleIndex;
    const int k = overlap.ReferenceIndex;
    PointerGleichlauf(s, i, r, k, n, result);
    // Each year scores 2 for the same code, 1 when one code is "no change", 0 for opposite
    // directions: the score is 2 * agreements + half agreements.
    const int score = 2 * n - TrendDistance(s.Trend.data() + i, r.Trend.data() + k, n);
    // Example: n = 10 with trend distance 4 gives a score of 16, so 16 / 2 * 100 / 10 = 80
    // percent.
    result.Gleichlauf = score / 2.0 * 100 / n;
    result.Significance = SignificanceMark(result.Gleichlauf, n);
}

void RegressionAt(const TPreparedSeries& s, const TPreparedSeries& r, const TPairOverlap& overlap,
                  TRegressionResult& result) {
    result = {};
    const int n = overlap.Count;
    // Unlike the t-test and Gleichlauf, a disjoint placement is Invalid here too.
    if (overlap.Range.Disjoint || n < 3) {
        result.Invalid = true;
        return;
    }
    const int i = overlap.SampleIndex;
    const int k = overlap.ReferenceIndex;
    // Reads the sums over window rings j..j+n-1 from the prefix sums of the centred indices.
    auto sumsOf = [n](const TPreparedSeries& series, int j) {
        const TPreparedSeries::TRegressionSums& from =
            series.RegressionSums[static_cast<size_t>(j)];
        const TPreparedSeries::TRegressionSums& to =
            series.RegressionSums[static_cast<size_t>(j + n)];
        return std::pair<double, double>(static_cast<double>(to.Baillie - from.Baillie),
                                         static_cast<double>(to.BaillieSq - from.BaillieSq));
    };
    const auto [centredX, centredSqX] = sumsOf(s, i);
    const auto [centredY, centredSqY] = sumsOf(r, k);
    // The centre was subtracted from every ring, so n times the centre restores the raw sums for
    // the means.
    const double sumX = centredX + s.BaillieCentre * n;
    const double sumY = centredY + r.BaillieCentre * n;
    // Deviation sums do not change when all values shift by the same centre, so they can be formed
    // from the centred prefix sums and the centred dot product.
    const double sxx = centredSqX - centredX * centredX / n;
    const double syy = centredSqY - centredY * centredY / n;
    const double sxy = Dot(s.Baillie.data() + i, r.Baillie.data() + k, n) - centredX * centredY / n;
    // The sum of squared deviations of the differences x - y expands to sxx + syy - 2 * sxy.
    const double sdd = sxx + syy - 2 * sxy;
    result.Count = n;
    result.MeanX = sumX / n;
    result.MeanY = sumY / n;
    result.MeanDiff = (sumX - sumY) / n;
    // fabs keeps a slightly negative rounding result from turning the square root into NaN.
    result.StdDevX = std::sqrt(std::fabs(sxx) / (n - 1));
    result.StdDevY = std::sqrt(std::fabs(syy) / (n - 1));
    result.StdDevDiff = std::sqrt(std::fabs(sdd) / (n - 1));
    // An index <= 0 is 0 (values are never negative): the masked rings are the zero indices.
    const bool anyX = CountIn(s.NonPositiveRings, i, n) < n;
    const bool anyY = CountIn(r.NonPositiveRings, k, n) < n;
    // sxx + sumX^2 / n is the plain sum of squares, so the test asks for a spread above a
    // ZeroRegressionSpread share of it. When any test fails, Correlation keeps the value the reset
    // gave it.
    const bool spreadX = sxx > ZeroRegressionSpread * (sxx + sumX * sumX / n);
    const bool spreadY = syy > ZeroRegressionSpread * (syy + sumY * sumY / n);
    if (anyX && anyY && spreadX && spreadY) {
        result.Correlation = sxy / std::sqrt(std::fabs(sxx * syy));
    }
}

namespace {

/// Asks the processor to fetch the running sums and transforms a comparison at this overlap
/// will read, so that the fetch overlaps with the work on the pair before.
void Prefetch(const TPreparedSeries& series, int j, int n) {
    // These are only hints; no result depends on them.
    __builtin_prefetch(series.TTestSums.data() + j);
    __builtin_prefetch(series.TTestSums.data() + j + n);
    __builtin_prefetch(series.LogBaillie.data() + j);
    __builtin_prefetch(series.Hollstein.data() + j);
}

} // namespace

void ComparePairTile(std::span<const TPreparedSeries> series, int first,
                     const std::function<void(int a, int b, const TTTestResult& t,
                                              const TGleichlaufResult& g)>& visit) {
    const int count = static_cast<int>(series.size());
    TTTestResult t;
    TGleichlaufResult g;
    for (int b = first + 1; b < count; ++b) {
        const TPreparedSeries& reference = series[static_cast<size_t>(b)];
        // Every pair has a < b: sample a runs from first to the tile end but stops before b.
        const int end = std::min(b, first + PairTile);
        TPairOverlap next = OverlapAt(series[static_cast<size_t>(first)],
                                      series[static_cast<size_t>(first)].Offset(), reference);
        for (int a = first; a < end; ++a) {
            const TPreparedSeries& sample = series[static_cast<size_t>(a)];
            // This sample's overlap was computed one step ahead, or before the loop when a ==
            // first. The next sample's overlap is found and its data prefetched before this pair's
            // work.
            const TPairOverlap overlap = next;
            if (a + 1 < end) {
                const TPreparedSeries& following = series[static_cast<size_t>(a) + 1];
                next = OverlapAt(following, following.Offset(), reference);
                if (next.Count > 0) {
                    Prefetch(following, next.SampleIndex, next.Count);
                    Prefetch(reference, next.ReferenceIndex, next.Count);
                }
            }
            // t and g are reused for every pair, so visit must copy what it keeps before the next
            // pair overwrites them.
            TTestAt(sample, reference, overlap, t);
            GleichlaufAt(sample, reference, overlap, g);
            visit(a, b, t, g);
        }
    }
}

void CompareAllPairs(std::span<const TPreparedSeries> series,
                     const std::function<void(int a, int b, const TTTestResult& t,
                                              const TGleichlaufResult& g)>& visit) {
    // Tiles start every PairTile series, so each pair a < b is visited exactly once, ordered by
    // tile, then reference, then sample.
    for (int first = 0; first < static_cast<int>(series.size()); first += PairTile) {
        ComparePairTile(series, first, visit);
    }
}

double SlotValue(TSlotTest test, const TTTestResult& t, const TGleichlaufResult& g,
                 const TRegressionResult& regression) {
    // DI1 and DI2 are 0 unless both t-values are non-negative.
    const bool positive = t.TBP >= 0 && t.THO >= 0;
    const double r = regression.Correlation;
    switch (test) {
    case TSlotTest::DI1:
        // Example: Gleichlauf 70 with TBP 4 and THO 5 gives 20 * 9 / 2 = 90. DI2 with an overlap
        // of 100 gives 20 * 9 * 100 / 1000 = 18.
        return positive ? (g.Gleichlauf - 50) * (t.TBP + t.THO) / 2 : 0.0;
    case TSlotTest::DI2:
        return positive ? (g.Gleichlauf - 50) * (t.TBP + t.THO) * t.Overlap / 1000 : 0.0;
    case TSlotTest::CC:
        return r;
    case TSlotTest::TCC:
        // TCC is 0 for an invalid regression or a near-perfect r. Otherwise r = 0.5 over 27 years
        // gives about 2.89.
        return regression.Invalid || IsPerfect(r) ? 0.0
                                                  : TValue(r, static_cast<int>(regression.Count));
    case TSlotTest::SDD:
        return regression.StdDevDiff;
    case TSlotTest::CHI:
        // Example: r = 0.4 over 50 years gives 50 * 0.16 = 8.
        return regression.Invalid ? 0.0 : regression.Count * r * r;
    }
    // A value outside the enum yields 0.
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Record adapters

TSeriesView SeriesView(const TRecord& record) {
    TSeriesView view;
    const int length = record.Length();
    // The span holds Length() values, which may be fewer than Values holds.
    view.Values = std::span<const double>(record.Values.data(), static_cast<size_t>(length));
    view.Offset = record.Offset;
    view.EndIndex = length;
    if (record.UseValidRingsOnly) {
        // Valid-ring bounds are clamped into 0..length. LastValidRing + 1 is formed in qint64, so
        // the largest int cannot overflow.
        view.FirstIndex = std::clamp(record.FirstValidRing, 0, length);
        view.EndIndex = static_cast<int>(
            std::clamp(static_cast<qint64>(record.LastValidRing) + 1, qint64{0}, qint64{length}));
    }
    view.Chrono = record.Chrono;
    view.Signatures = std::span<const qint32>(record.Signatures.data(),
                                              static_cast<size_t>(record.Signatures.size()));
    return view;
}

TCompareOptions CompareOptionsFromSettings() {
    TCompareOptions options;
    // Settings are read at each call, so a change applies to the next comparison.
    options.ExactTTest = Settings().ExactTTest;
    options.WeiserMinPercent = Settings().StatisticsWeiserMinPercent;
    return options;
}

TCommonRange CommonRange(const TRecord& sample, const TRecord& reference) {
    const TSeriesView s = SeriesView(sample);
    const TSeriesView r = SeriesView(reference);
    return CommonRange(s.FirstYear(), s.EndYear(), r.FirstYear(), r.EndYear());
}

namespace {

/// Both records prepared over their common years only, so that one comparison stays linear
/// in the overlap.
struct TPairAtCurrentPositions {
    TPreparedSeries Sample;
    TPreparedSeries Reference;
    TPairOverlap Overlap;

    TPairAtCurrentPositions(const TSeriesView& s, const TSeriesView& r,
                            const TCompareOptions& options) {
        // The windows cover only the common years. With no overlap both windows are empty and sit
        // at each series' FirstIndex.
        const TCommonRange range =
            CommonRange(s.FirstYear(), s.EndYear(), r.FirstYear(), r.EndYear());
        const int n = range.Overlap();
        const int i = n > 0 ? static_cast<int>(range.First - s.Offset) : s.FirstIndex;
        const int k = n > 0 ? static_cast<int>(range.First - r.Offset) : r.FirstIndex;
        Sample.Prepare(s, i, i + n, options);
        Reference.Prepare(r, k, k + n, options);
        // The sample stays at its own offset, so the pair is compared at the records' present
        // positions.
        Overlap = OverlapAt(Sample, s.Offset, Reference);
    }
    TPairAtCurrentPositions(const TRecord& sample, const TRecord& reference)
        : TPairAtCurrentPositions(SeriesView(sample), SeriesView(reference),
                                  CompareOptionsFromSettings()) {}
};

std::span<const double> ValuesOf(const TRecord& record) {
    // Values are cut to the record's Length().
    return SeriesView(record).Values;
}

} // namespace

double RingValue(const TRecord& record, qint64 index) {
    return RingValue(ValuesOf(record), index);
}

int TrendCode(const TRecord& record, qint64 index) {
    return TrendCode(ValuesOf(record), index);
}

int StrictTrendCode(const TRecord& record, qint64 index) {
    return StrictTrendCode(ValuesOf(record), index);
}

double BaillieIndex(const TRecord& record, qint64 index) {
    // ExactTTest is read from the settings at each call.
    return BaillieIndex(ValuesOf(record), index, Settings().ExactTTest);
}

double HollsteinIndex(const TRecord& record, qint64 index) {
    return HollsteinIndex(ValuesOf(record), index);
}

void CalcGleichlauf(const TRecord& sample, const TRecord& reference, TGleichlaufResult& result) {
    const TPairAtCurrentPositions pair(sample, reference);
    GleichlaufAt(pair.Sample, pair.Reference, pair.Overlap, result);
}

void CalcTTest(const TRecord& sample, const TRecord& reference, TTTestResult& result) {
    const TPairAtCurrentPositions pair(sample, reference);
    TTestAt(pair.Sample, pair.Reference, pair.Overlap, result);
}

void CalcRegression(const TRecord& sample, const TRecord& reference, TRegressionResult& result) {
    const TPairAtCurrentPositions pair(sample, reference);
    RegressionAt(pair.Sample, pair.Reference, pair.Overlap, result);
}

double CalcSlotTest(const TRecord& sample, const TRecord& reference, const TTTestResult& t,
                    const TGleichlaufResult& g) {
    const TSlotTest test = SlotTestOf(Settings().SlotTest);
    TRegressionResult regression;
    // DI1 and DI2 use only the t-test and Gleichlauf results, so the regression is computed only
    // for the other tests.
    if (test != TSlotTest::DI1 && test != TSlotTest::DI2) {
        CalcRegression(sample, reference, regression);
    }
    return SlotValue(test, t, g, regression);
}

TPairComparison ComparePair(const TSeriesView& sample, const TSeriesView& reference,
                            const TCompareOptions& options, TSlotTest slot) {
    const TPairAtCurrentPositions pair(sample, reference, options);
    TPairComparison comparison;
    TTestAt(pair.Sample, pair.Reference, pair.Overlap, comparison.TTest);
    GleichlaufAt(pair.Sample, pair.Reference, pair.Overlap, comparison.Gleichlauf);
    TRegressionResult regression;
    // The regression is skipped for DI1 and DI2, as in CalcSlotTest.
    if (slot != TSlotTest::DI1 && slot != TSlotTest::DI2) {
        RegressionAt(pair.Sample, pair.Reference, pair.Overlap, regression);
    }
    comparison.Slot = SlotValue(slot, comparison.TTest, comparison.Gleichlauf, regression);
    return comparison;
}

float MeanSensitivity(const TRecord& record) {
    return MeanSensitivity(ValuesOf(record));
}

int MinDepth(const TRecord& record) {
    return MinDepth(
        std::span<const qint32>(record.Depths.data(), static_cast<size_t>(record.Depths.size())));
}

int MaxDepth(const TRecord& record) {
    return MaxDepth(
        std::span<const qint32>(record.Depths.data(), static_cast<size_t>(record.Depths.size())));
}

// ---------------------------------------------------------------------------------------------
// The statistics panel

TStatisticsPanel StatisticsPanel(const TRecord* sample, const TRecord* reference) {
    TStatisticsPanel panel;
    const TSlotTest test = SlotTestOf(Settings().SlotTest);
    panel.SlotCaption = SlotTestShortName(test);
    // Without both records every field shows "---", and KeepPointerText tells the caller to leave
    // the pointer text as it is.
    if (!sample || !reference) {
        const QString missing = QStringLiteral("---");
        panel.TBP = panel.THO = panel.Gleichlauf = panel.Overlap = panel.Slot = missing;
        panel.KeepPointerText = true;
        return panel;
    }
    TTTestResult t;
    TGleichlaufResult g;
    CalcTTest(*sample, *reference, t);
    CalcGleichlauf(*sample, *reference, g);
    const double slot = CalcSlotTest(*sample, *reference, t, g);
    const QString blank = QStringLiteral(" ");
    panel.TBP = FormatStat(t.TBP) + blank;
    panel.THO = FormatStat(t.THO) + blank;
    panel.Gleichlauf = FormatStat(g.Gleichlauf) + blank + g.Significance + blank;
    panel.PointerText = FormatStat(g.PointerGleichlauf) + QStringLiteral("/") +
                        QString::number(g.PointerYears) + blank;
    panel.Overlap = QString::number(t.Overlap) + blank;
    panel.Slot = FormatStat(slot) + blank;
    const TSettings& settings = Settings();
    // The thresholds compare the raw values, not the rounded values shown, and the slot threshold
    // is looked up by the slot test's index.
    panel.TBPReached = t.TBP >= settings.StatisticsThresholdBP;
    panel.THOReached = t.THO >= settings.StatisticsThresholdHO;
    panel.GleichlaufReached = g.Gleichlauf >= settings.StatisticsThresholdGL;
    panel.SlotReached = slot >= settings.StatisticsThresholdSlot[static_cast<size_t>(test)];
    return panel;
}
