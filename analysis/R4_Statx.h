#pragma once

// Comparison statistics of two series and the descriptive statistics of one.
//
// Two layers: free functions over spans of ring values (the kernel, with the contracts below)
// and adapters that take records and read the program settings. A comparison always takes the
// sample first and the reference second.

#include "model/R4_Objects.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Results

struct TGleichlaufResult {
    double Gleichlauf = 0;        ///< sign agreement in percent, 0..100
    double PointerGleichlauf = 0; ///< agreement over the reference's pointer years; 0 without
    qint32 PointerYears = 0;      ///< pointer years that entered PointerGleichlauf
    QString Significance;         ///< "   ", "  #", " ##" or "###" when computed, else empty
    qint32 Overlap = 0;           ///< common years, 0 when the series do not overlap
    bool Invalid = false;         ///< fewer than 3 common years
};

struct TTTestResult {
    double TBP = 0;       ///< t-value of the Baillie-Pilcher indices
    double THO = 0;       ///< t-value of the Hollstein indices
    qint32 Overlap = 0;   ///< common years, 0 when the series do not overlap
    bool Invalid = false; ///< fewer than 6 common years
};

/// Summary of the regression of the reference's Baillie-Pilcher indices (Y) on the sample's (X).
struct TRegressionResult {
    double Count = 0;
    double MeanX = 0;
    double MeanY = 0;
    double StdDevX = 0;
    double StdDevY = 0;
    double MeanDiff = 0;
    double StdDevDiff = 0;
    double Correlation = 0;
    bool Invalid = false; ///< disjoint or fewer than 3 common years
};

/// The additional statistic chosen by the setting "SlotTest" (its ordinal).
enum class TSlotTest { DI1, DI2, CC, TCC, SDD, CHI };

constexpr int SlotTestCount = 6;
/// The slot test of an ordinal; ordinals outside 0..5 give DI1.
TSlotTest SlotTestOf(int ordinal);
QString SlotTestShortName(TSlotTest test);    ///< "DI1" .. "CHI": captions, column headers
QString SlotTestLongName(TSlotTest test);     ///< "DateIndex 1" ..: threshold labels, reports
QString SlotTestSettingsText(TSlotTest test); ///< the text of the settings dialog's list

// ---------------------------------------------------------------------------------------------
// Constants of the comparison

/// Significance limits of the Gleichlauf: 50 + limit / sqrt(overlap) for "  #", " ##", "###".
constexpr double SignificanceLimit1 = 82.7;
constexpr double SignificanceLimit2 = 116.3;
constexpr double SignificanceLimit3 = 154.5;
/// A correlation r with 1 - r^2 below this counts as perfect (+1 or -1).
constexpr double CorrelationLimit = 1e-8;
/// The t-value that stands for a perfect correlation (with the correlation's sign).
constexpr double SubstituteTValue = 100;
/// A t-test series whose transformed values (logarithms of the Baillie-Pilcher indices, the
/// Hollstein indices) have a standard deviation at or below this over the common years has no
/// spread: its correlation is undefined and both t-values are 0. The values are logarithms,
/// so this is a relative spread of 1e-6, far below anything a measurement shows and far above
/// the rounding of the sums.
constexpr double ZeroSpread = 1e-6;
/// A regression series whose sum of squared deviations is at or below this fraction of its
/// sum of squares has no spread (correlation 0).
constexpr double ZeroRegressionSpread = 1e-10;

// ---------------------------------------------------------------------------------------------
// Kernel: one series

/// Values[index], or 0 when index lies outside the series.
double RingValue(std::span<const double> values, qint64 index);

/// Direction of change into ring i: 5 for the first ring (i = 0) and for no change, 7 for a
/// rise from ring i - 1, 3 for a fall.
int TrendCode(std::span<const double> values, qint64 i);
/// As TrendCode, but equality counts as a rise (7); the first ring gives 5. For pointer years.
int StrictTrendCode(std::span<const double> values, qint64 i);

/// The value of ring i in percent of the moving mean of the rings around it: five rings
/// (weight 500), shortened to three (300) and four (400) at the first two rings; with exact the
/// last two rings shorten the window the same way, otherwise rings beyond the end count as 0.
/// A zero denominator gives 1. Reads neighbours through RingValue.
double BaillieIndex(std::span<const double> values, qint64 i, bool exact);

/// ln(value(i) / value(i - 1)); 0 for the first ring and when either value is 0 (values are
/// never negative).
double HollsteinIndex(std::span<const double> values, qint64 i);

/// Mean of 2|x(i) - x(i-1)| / |x(i) + x(i-1)| over neighbouring rings, in single precision;
/// -1 when two neighbours sum to 0; 0 for fewer than two values (no ratio exists).
float MeanSensitivity(std::span<const double> values);

/// Smallest and largest sample depth, starting from 100000 and -100000.
int MinDepth(std::span<const qint32> depths);
int MaxDepth(std::span<const qint32> depths);

/// The display rule for statistics: rounded to 3 significant digits, then shown with exactly 2
/// decimals and the locale's decimal separator (65.4321 -> "65.40", 0.12345 -> "0.12"); a value
/// with more than 3 integer digits after rounding in scientific notation ("1.23E+03"). Halves
/// round to even in both steps; a value shown as zero has no sign.
QString FormatStat(double value);
/// The number that FormatStat(value) shows (what sorting by the displayed text compares).
double StatDisplayValue(double value);

// ---------------------------------------------------------------------------------------------
// Kernel: two series

/// Common years [First, End) of two year ranges; Disjoint when End < First. The overlap is
/// End - First (which may be 0 for adjacent ranges).
struct TCommonRange {
    qint64 First = 0;
    qint64 End = 0;
    bool Disjoint = false;
    int Overlap() const { return Disjoint ? 0 : static_cast<int>(End - First); }
};
TCommonRange CommonRange(qint64 firstA, qint64 endA, qint64 firstB, qint64 endB);

/// One series as the comparison reads it: ring i lies in year Offset + i; the effective range
/// (the rings compared) is FirstIndex .. EndIndex - 1, within 0 .. Values.size(); the rings
/// around it are still read as neighbours. Signatures (pointer-year percentages per ring) are
/// read only when Chrono is set.
struct TSeriesView {
    std::span<const double> Values;
    qint64 Offset = 0;
    int FirstIndex = 0;
    int EndIndex = 0;
    bool Chrono = false;
    std::span<const qint32> Signatures;

    qint64 FirstYear() const { return Offset + FirstIndex; }
    qint64 EndYear() const { return Offset + EndIndex; }
};

struct TCompareOptions {
    bool ExactTTest = false;   ///< shortened Baillie-Pilcher window at the end of a series
    int WeiserMinPercent = 75; ///< a reference year is a pointer year above this signature
};

/// The per-record transforms of one series over a window of its rings, computed once and
/// compared at any position: logarithms of the Baillie-Pilcher indices, Hollstein indices, trend
/// codes, raw Baillie-Pilcher indices, pointer years, and prefix sums of each transform (so that
/// means and sums of squares over any run of years cost O(1)). Every transform is the value of
/// the one-ring function above for that ring. Reusing one object for many series reuses its
/// memory.
class TPreparedSeries {
public:
    /// Prepares the rings lo .. hi - 1 (within the effective range) of the series.
    void Prepare(const TSeriesView& series, int lo, int hi, const TCompareOptions& options);
    /// Prepares the whole effective range.
    void Prepare(const TSeriesView& series, const TCompareOptions& options);

    qint64 Offset() const { return SeriesOffset; }
    int Length() const { return SeriesLength; }
    int FirstIndex() const { return EffectiveFirst; }
    int EndIndex() const { return EffectiveEnd; }

    /// Running sums of the centred t-test transforms up to a ring, one cache line per ring.
    struct alignas(64) TTTestSums {
        long double LogBaillie = 0;
        long double LogBaillieSq = 0;
        long double Hollstein = 0;
        long double HollsteinSq = 0;
    };
    /// Running sums of the centred raw Baillie-Pilcher indices up to a ring.
    struct alignas(32) TRegressionSums {
        long double Baillie = 0;
        long double BaillieSq = 0;
    };

    // Window-relative data (index j = ring - Lo), read by the comparison kernel. Each transform
    // is held minus its mean over the window (its centre), so that differences of the running
    // sums keep their precision; the logarithms are 0 at the masked rings (index <= 0).
    int Lo = 0;
    int Hi = 0;
    double LogBaillieCentre = 0;
    double HollsteinCentre = 0;
    double BaillieCentre = 0;
    std::vector<double> LogBaillie;
    std::vector<double> Hollstein;
    std::vector<double> Baillie;
    std::vector<TTTestSums> TTestSums;           ///< Hi - Lo + 1 entries, the first all 0
    std::vector<TRegressionSums> RegressionSums; ///< Hi - Lo + 1 entries, the first all 0
    std::vector<int> NonPositiveRings; ///< rings whose index is <= 0 (it is then 0), ascending
    std::vector<std::int8_t> Trend;    ///< -1 fall, 0 no change or first ring, +1 rise
    std::vector<int> PointerRings;     ///< pointer years, ascending

private:
    void PrepareTransforms(const TSeriesView& series, const TCompareOptions& options);
    void PreparePointers(const TSeriesView& series, const TCompareOptions& options);

    qint64 SeriesOffset = 0;
    int SeriesLength = 0;
    int EffectiveFirst = 0;
    int EffectiveEnd = 0;
};

/// Where a sample placed at sampleOffset meets a reference: the common years and, when there
/// are any, the window-relative index of the first common year in each prepared series.
struct TPairOverlap {
    TCommonRange Range;
    int Count = 0;
    int SampleIndex = 0;
    int ReferenceIndex = 0;
};
TPairOverlap OverlapAt(const TPreparedSeries& sample, qint64 sampleOffset,
                       const TPreparedSeries& reference);

/// The t-values over the common years (CalcTTest's contract). Needs the common years inside
/// both prepared windows. The result is overwritten completely.
void TTestAt(const TPreparedSeries& sample, const TPreparedSeries& reference,
             const TPairOverlap& overlap, TTTestResult& result);
/// The Gleichlauf over the common years (CalcGleichlauf's contract).
void GleichlaufAt(const TPreparedSeries& sample, const TPreparedSeries& reference,
                  const TPairOverlap& overlap, TGleichlaufResult& result);
/// The regression over the common years (CalcRegression's contract).
void RegressionAt(const TPreparedSeries& sample, const TPreparedSeries& reference,
                  const TPairOverlap& overlap, TRegressionResult& result);
/// The slot statistic from the t-test and Gleichlauf results and, for CC, TCC, SDD and CHI,
/// the regression of the same pair.
double SlotValue(TSlotTest test, const TTTestResult& t, const TGleichlaufResult& g,
                 const TRegressionResult& regression);
/// Compares every pair a < b of the prepared series, each at the offset it was prepared with,
/// and hands each pair's t-test and Gleichlauf results to visit. Pairs are taken in tiles so that
/// a series' transforms stay in the cache while it meets many partners; within a tile the order
/// is by b, then by a.
void CompareAllPairs(std::span<const TPreparedSeries> series,
                     const std::function<void(int a, int b, const TTTestResult& t,
                                              const TGleichlaufResult& g)>& visit);
/// The number of series a of one tile of CompareAllPairs.
constexpr int PairTile = 64;
/// One tile of CompareAllPairs: the pairs a < b whose a lies in first .. first + PairTile - 1,
/// in the same order (tiles are independent, so that several threads may take them).
void ComparePairTile(std::span<const TPreparedSeries> series, int first,
                     const std::function<void(int a, int b, const TTTestResult& t,
                                              const TGleichlaufResult& g)>& visit);
/// The significance mark of a Gleichlauf over n years.
QString SignificanceMark(double gleichlauf, int n);

// ---------------------------------------------------------------------------------------------
// Record adapters: the same functions for records at their current positions, with the
// settings "ExactTTest", "StatisticsWeiserMinPercent" and "SlotTest" read from Settings().

/// The comparison view of a record: its values and effective range (the valid rings when
/// UseValidRingsOnly; bounds outside the record are clamped to its rings).
TSeriesView SeriesView(const TRecord& record);
TCompareOptions CompareOptionsFromSettings();

TCommonRange CommonRange(const TRecord& sample, const TRecord& reference);
double RingValue(const TRecord& record, qint64 index);
int TrendCode(const TRecord& record, qint64 index);
int StrictTrendCode(const TRecord& record, qint64 index);
double BaillieIndex(const TRecord& record, qint64 index);
double HollsteinIndex(const TRecord& record, qint64 index);

void CalcGleichlauf(const TRecord& sample, const TRecord& reference, TGleichlaufResult& result);
void CalcTTest(const TRecord& sample, const TRecord& reference, TTTestResult& result);
void CalcRegression(const TRecord& sample, const TRecord& reference, TRegressionResult& result);
/// The statistic chosen by "SlotTest" for the pair whose results t and g already hold.
double CalcSlotTest(const TRecord& sample, const TRecord& reference, const TTTestResult& t,
                    const TGleichlaufResult& g);

/// A pair compared at the offsets its views give, exactly as CalcTTest, CalcGleichlauf and
/// CalcSlotTest compare two records there, but with the options handed in (it reads no
/// settings, so it may run on any thread).
struct TPairComparison {
    TTTestResult TTest;
    TGleichlaufResult Gleichlauf;
    double Slot = 0;
};
TPairComparison ComparePair(const TSeriesView& sample, const TSeriesView& reference,
                            const TCompareOptions& options, TSlotTest slot);

float MeanSensitivity(const TRecord& record);
int MinDepth(const TRecord& record);
int MaxDepth(const TRecord& record);

// ---------------------------------------------------------------------------------------------
// The statistics panel of the main window

/// What the panel shows for the project's sample against its reference: label texts and
/// whether a value reaches its threshold (shown on yellow). Without both series the value
/// labels show "---" and the pointer-year label keeps its text (PointerText is then empty and
/// KeepPointerText set).
struct TStatisticsPanel {
    QString SlotCaption;
    QString TBP;
    QString THO;
    QString Gleichlauf;
    QString PointerText;
    QString Overlap;
    QString Slot;
    bool KeepPointerText = false;
    bool TBPReached = false;
    bool THOReached = false;
    bool GleichlaufReached = false;
    bool SlotReached = false;
};
TStatisticsPanel StatisticsPanel(const TRecord* sample, const TRecord* reference);
