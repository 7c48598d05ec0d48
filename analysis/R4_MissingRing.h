#pragma once

// The segmented correlation: a window of a few decades slides along the common years of a
// sample and a reference, and the comparison statistics are taken on each window alone. A
// missing or false ring shows as a drop of the curves behind it.

#include "analysis/R4_Statx.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

/// The window size: the sample's years s .. s + WindowSize (WindowSize + 1 years) per point.
constexpr int MinSegmentWindow = 5;
constexpr int MaxSegmentWindow = 50;
constexpr int DefaultSegmentWindow = 20;

/// The statistics of one window position: the sample's years Start .. Start + window size
/// against the reference, as the statistics panel would show them for that segment.
struct TSegmentPoint {
    int Start = 0;
    double TBP = 0;
    double THO = 0;
    double Gleichlauf = 0;
    double Slot = 0;
};

/// One calculation: the pair it was made for (keycodes and years, so that a report outlives
/// the records), the common years First .. Last and one point per window start First ..
/// Last - WindowSize. Points is empty when the series are disjoint, share 2 years or less, or
/// share fewer years than a window covers.
struct TSegmentedCorrelation {
    int WindowSize = DefaultSegmentWindow;
    TSlotTest Slot = TSlotTest::DI1;
    QString SampleKeycode;
    int SampleFirstYear = 0;
    int SampleLastYear = 0;
    QString ReferenceKeycode;
    int ReferenceFirstYear = 0;
    int ReferenceLastYear = 0;
    bool Overlaps = false; ///< the series share more than 2 years (First and Last are set)
    int First = 0;
    int Last = 0;
    std::vector<TSegmentPoint> Points;
};

/// Compares every window of the sample's years with the reference. The whole sample is used
/// whatever its valid rings say; the reference keeps its effective range. The statistics are
/// those of CalcTTest, CalcGleichlauf and CalcSlotTest with these options and slot test on a
/// sample restricted to the window; neither record is changed.
TSegmentedCorrelation SegmentedCorrelation(const TRecord& sample, const TRecord& reference,
                                           int windowSize, const TCompareOptions& options,
                                           TSlotTest slot);

/// The valid rings that mark the segment of a click at a year of the chart.
struct TSegmentRings {
    int Start = 0; ///< the first year of the segment
    int FirstValidRing = 0;
    int LastValidRing = 0;
};

/// The segment of a click at the chart's year x (rounded halves to even). A click before the
/// first or after the last window start takes the nearest window of the calculation, and the
/// segment is kept inside the sample's rings (the sample may have moved since), so a click
/// never marks rings the record does not have. None when the calculation has no points or the
/// sample has no more rings than the window size.
std::optional<TSegmentRings> SegmentAt(const TRecord& sample,
                                       const TSegmentedCorrelation& correlation, double x);

/// Restricts the sample to the segment (valid rings on), rebuilds the mean values of its
/// group's tree and marks the project modified.
void MarkSegment(TProject& project, TRecord& sample, const TSegmentRings& segment);

/// The curves the report lists (the window's check boxes).
struct TSegmentColumns {
    bool TBP = true;
    bool THO = true;
    bool Gleichlauf = true;
    bool Slot = true;
    bool Any() const { return TBP || THO || Gleichlauf || Slot; }
};

/// The summary report: a framed header (created, reference, sample, window size, overlapping
/// region with its number of common years) and, when any column is chosen, a table of the
/// window positions with the chosen statistics in aligned columns.
QStringList SegmentReportLines(const TSegmentedCorrelation& correlation,
                               const TSegmentColumns& columns, const QDateTime& created);

/// The chart's title: "Segmented correlation" sample/reference and the window size.
QString SegmentChartTitle(const TSegmentedCorrelation& correlation);
