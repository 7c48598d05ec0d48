#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

class TRecord;
struct TFilterSetting;

/// Identifiers of the index functions, as stored in TFilterSetting::FilterIndex.
enum TFilterId : qint32 {
    FilterNone = 0,
    FilterShiftMean = 1,
    FilterFirstDeviation = 2,
    FilterMean3 = 3,
    FilterMean11 = 4,
    FilterMean21 = 5,
    FilterInversion = 6,
    FilterLinear = 7,
    FilterExponential = 8,
    FilterPolynomial = 9,
    FilterWeighted = 10,
    FilterSpline = 11,
    FilterAdd = 12,
    FilterSubtract = 13,
    FilterMultiply = 14,
    FilterDivide = 15,
};

/// One entry of the list of index functions, in the order the dialog lists them.
struct TFilterEntry {
    qint32 Identifier; ///< 0 for "no filter" and for the two separator lines
    int TextNumber;    ///< the entry's text; 0 for a separator line
    const char* FixedText;
};
const std::vector<TFilterEntry>& FilterList();
/// The list text of an entry: three blanks and the entry's text.
QString FilterEntryText(const TFilterEntry& entry);
/// The list position of an identifier; 0 (no filter) for an unknown one.
int FilterListPosition(qint32 identifier);
/// The name of an index function ("[NO INDEXING SELECTED]" for none or an unknown one).
QString FilterName(qint32 identifier);

/// The weights of the weighted floating mean when none are given.
QString DefaultFilterWeights();
/// The integers of a weight text; the default weights when it holds none.
std::vector<int> ParseFilterWeights(const QString& weights);

/// An index function with its parameters.
struct TFilterParameters {
    qint32 Identifier = FilterNone;
    double S1 = 100;
    double S2 = 100;
    bool B1 = false;
    QString Weights;
};
TFilterParameters ParametersOf(const TFilterSetting& setting);

/// What an index function makes of a series of raw values.
struct TFilterResult {
    std::vector<double> Values;
    /// The fitted or smoothed curve of the regression filters and the spline (7, 8, 9, 11);
    /// empty for the others.
    std::vector<double> Curve;
    /// Rings that "Subtract factor" raised to 1 (their ring information is marked).
    std::vector<int> RaisedRings;
    /// Every value is a number within 0..100000, so the record can hold it.
    bool InRange = true;
};

/// Applies the index function to the raw values. No division by zero: where a detrending
/// curve (times the factor) is 0 the ring takes the factor; a mean of 0 or a divisor of 0
/// leaves the values as they are.
TFilterResult ComputeFilter(const std::vector<double>& raw, const TFilterParameters& filter);

/// The least-squares polynomial of the given degree through (i, y(i)), i = 0 .. n - 1,
/// evaluated at every i. The degree is limited to 0..6 and to n - 1.
std::vector<double> PolynomialCurve(const std::vector<double>& y, int degree);

/// Sets the record's values to the index function of its raw values. When a value would fall
/// outside 0..100000 the filter is refused: the record is left unchanged and false returned.
bool ApplyFilter(TRecord& record, const TFilterParameters& filter);

/// Values from raw values; when Filter is on, the stored index function applied to them.
/// A refused filter leaves the values as they were, switches Filter off and tells the user.
bool ReapplyFilter(TRecord& record);

/// The filters that take S1 and store it with the record: 1, 3, 4, 5 and 7 .. 15.
bool UsesS1(qint32 identifier);
/// The filters whose preview draws their fitted curve: 7, 8, 9 and 11.
bool DrawsRegression(qint32 identifier);

/// The dialog's "Apply" on one record: applies the filter and stores it with the record
/// (Filter on unless permanently; identifier 0 leaves the record unfiltered). Returns false
/// and leaves the record unchanged when the filter is refused.
bool ApplyChosenFilter(TRecord& record, const TFilterParameters& filter, bool permanently);

/// The message for records whose values an index function would put outside 0..100000.
QString FilterRefusedText(const QStringList& keycodes);

/// "Applied index function:", a line of 31 "-" and the name of the record's filter.
QString FilterText(const TRecord& record);
