#pragma once
// The arithmetic shared by the YT graph, the stacked graph and the bar graph: the mapping of
// years to columns and of values to rows, the label steps, the lower panel's skeleton and
// sample-depth formulas, the order in which records are drawn and the bar geometry. Pure
// functions over plain values, so that windows, r4tool and print pages agree to the pixel.

#include "model/R4_ProgramSetting.h"

#include <QColor>
#include <QPoint>
#include <vector>

class TGroup;
class TProject;
class TRecord;

// ---------------------------------------------------------------------------------------------
// Time axis

/// The horizontal mapping of one graph: HZoom in tenths of a pixel per year, the year at the
/// left edge and the left margin in pixels.
struct TTimeAxis {
    int HZoom = 50;
    int FirstYear = 0;
    int LeftMargin = 0;
};

/// The column of a year: HZoom * (year - first year) / 10 truncated towards zero, a zero
/// result taken as 1, plus the left margin. Inline, as graphs map every ring they draw.
inline int YearToX(const TTimeAxis& axis, int year) {
    const int x = axis.HZoom * (year - axis.FirstYear) / 10;
    return (x == 0 ? 1 : x) + axis.LeftMargin;
}
/// The internal year under a column, rounded halves to even.
int XToYear(const TTimeAxis& axis, int x);
/// Years between two labels of the time axis for a horizontal zoom.
int YearLabelStep(int hZoom);
/// The first label year (a multiple of the step) at or after the given year.
int FirstLabelYear(int fromYear, int step);

// ---------------------------------------------------------------------------------------------
// Ordinates

enum class TOrdinateMode { Linear, Logarithmic, DoubleLogarithmic };

/// The vertical mapping of the YT graph. Zooms: pixels per 5 value units (linear), per unit of
/// ln (logarithmic), per unit of ln ln (double logarithmic). Pan is added to every ordinate.
struct TOrdinate {
    TOrdinateMode Mode = TOrdinateMode::Logarithmic;
    int VDezZoom = 10;
    int VLogZoom = 40;
    int V2LogZoom = 150;
    int YShift = 0;
    int Baseline = 0;
    double MissingValue = 0;
};

/// The row of a value, before the record's own vertical shift: a missing ring lies on the
/// baseline, and no point is drawn below it.
int ValueToY(const TOrdinate& ordinate, double value);
/// The row of a ring of a curve shifted by vShift pixels (which may go below the baseline).
inline int CurveY(const TOrdinate& ordinate, double value, int vShift) {
    return ValueToY(ordinate, value) + vShift;
}
/// CurveY of values[0..count) into rows[0..count), the mode decided once for them all.
void CurveRows(const TOrdinate& ordinate, const double* values, int count, int vShift, int* rows);
/// The value shown at a row (status text), the inverse of ValueToY above the baseline.
double YToValue(const TOrdinate& ordinate, int y);
/// The zoom of the current mode and its setter (the vertical zoom spin box).
int CurrentVZoom(const TOrdinate& ordinate);

/// The row of a value in one band of the stacked graph with baseline b (before scrolling).
int StackedValueToY(bool logarithmic, int vLogZoom, int vDezZoom, double missingValue, int baseline,
                    double value);

// ---------------------------------------------------------------------------------------------
// Lower panel

/// Half the width of a skeleton bar.
int SkeletonHalfWidth(int hZoom, int maxWidth);
/// The skeleton bar length of ring i by the old method (threshold 1, relative to the mean).
int SkeletonLengthOld(const TRecord& record, int i, double threshold, double missingValue,
                      int maxLength);
/// The skeleton bar length of ring i by the new method (rings narrower than both neighbours).
int SkeletonLengthNew(const TRecord& record, int i, double threshold, double missingValue,
                      int maxLength);
/// The scale maximum of the density graph from the chronologies among the two roles.
int DensityScaleMax(const TRecord* sample, const TRecord* reference);

/// The Gleichlauf areas: the years c of the overlap of sample and reference (as the comparison
/// computes it) for which both series rise, both stay equal or both fall from c to c + 1. Empty
/// without both roles or when they overlap by fewer than two years.
std::vector<int> GleichlaufYears(const TRecord* sample, const TRecord* reference);

// ---------------------------------------------------------------------------------------------
// Which records, in which order

/// The filters of the graph windows.
struct TGraphFilter {
    bool CheckedOnly = false;
    bool ActiveGroupOnly = false;
    bool ReferenceAndSampleOnly = false;
    /// The YT graph draws the sample and then the reference after all others; the stacked and
    /// bar graphs give them their place in the walk.
    bool RolesLast = true;
};

/// The nodes of the record list's tree in display order: each group, then its sub-groups'
/// nodes, its records in record-list order, then its mean value when it has one.
struct TTreeNode {
    TGroup* Group = nullptr;   ///< set for a group node
    TRecord* Record = nullptr; ///< set for a record or mean-value node
};
std::vector<TTreeNode> ProjectTree(const TProject& project);

/// The records and mean values to draw, in drawing order: the tree walked from its last node
/// to its first, filtered; the sample and reference pass every filter.
std::vector<TRecord*> GraphDrawOrder(const TProject& project, const TGraphFilter& filter);
/// Whether the filters let a record (not a role) through.
bool PassesGraphFilter(const TProject& project, const TRecord& record, const TGraphFilter& filter);

/// A click with the valid-ring cursor on ring index of the sample: the first valid ring (left
/// button) or the last (right button) becomes index and the valid rings are used. A first ring
/// not below the last, or a last not above the first, changes nothing; an index outside the
/// record switches the valid rings off and keeps both limits. Returns whether anything changed.
bool ApplyValidRingClick(TRecord& sample, int index, bool firstRing);

// ---------------------------------------------------------------------------------------------
// Bars

/// A drawn bar: its rectangle and the record it shows; clicks are resolved against them.
struct TScreenBar {
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
    int Top = 0;
    TRecord* Record = nullptr;
};

/// The vertical layout of the bar graph.
struct TBarRows {
    int AxisY = 0;
    int BarHeight = 12;
    int BarSpace = 2;
    int Scroll = 0;
};
/// The bottom row of the bar in the given row (0 = lowest).
int BarBottom(const TBarRows& rows, int row);
/// The horizontal extent of a record's bar: from its first year to one pixel beyond the start
/// of the year after its last, so a record of one ring is one year and a pixel wide.
int BarLeft(const TTimeAxis& axis, const TRecord& record);
int BarRight(const TTimeAxis& axis, const TRecord& record);
/// The bar under a point, or null.
const TScreenBar* HitTestBars(const std::vector<TScreenBar>& bars, QPoint point);

// ---------------------------------------------------------------------------------------------
// Colours

/// A Windows RGB value (0x00BBGGRR) as a QColor.
QColor ToQColor(TColor color);
/// A colour lightened to p percent: per component round(p * c / 100) + round(255 - p / 100 *
/// 255), kept within 8 bits.
TColor LightenColor(TColor color, int percent);
