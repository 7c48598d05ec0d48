#include "analysis/R4_MissingRing.h"
#include "analysis/R4_Means.h"
#include "formats/R4_RecordInfo.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

enum : int {
    TextSegmentedCorrelation = 36100,
    TextWindowSize = 36101,
    TextReportCreated = 36109,
    TextReportReference = 36110,
    TextReportSample = 36111,
    TextReportWindowSize = 36112,
    TextReportOverlap = 36113,
    TextReportColumns = 36114,
};

constexpr int ReportWidth = 80;
/// The header's values start in one column in every language.
constexpr int LabelWidth = 22;
/// The right-hand ends of the report's columns: position, TBP, THO, GL and the slot value.
constexpr int PositionEnd = 17;
constexpr int TBPEnd = 27;
constexpr int THOEnd = 37;
constexpr int GleichlaufEnd = 47;
constexpr int SlotEnd = 57;

/// The sample's rings of the window that starts in year start, as the comparison reads them.
TSeriesView WindowView(TSeriesView sample, int start, int windowSize) {
    sample.FirstIndex = static_cast<int>(start - sample.Offset);
    sample.EndIndex = sample.FirstIndex + windowSize + 1;
    return sample;
}

TSegmentPoint PointAt(const TSeriesView& sample, const TSeriesView& reference, int start,
                      int windowSize, const TCompareOptions& options, TSlotTest slot) {
    const TPairComparison compared =
        ComparePair(WindowView(sample, start, windowSize), reference, options, slot);
    return {start, compared.TTest.TBP, compared.TTest.THO, compared.Gleichlauf.Gleichlauf,
            compared.Slot};
}

QString Label(int text) {
    return LoadText(text).leftJustified(LabelWidth);
}

/// A header line of the report: the text padded to 79 characters and closed with "*".
QString FramedLine(const QString& text) {
    return text.leftJustified(ReportWidth - 1) + QLatin1Char('*');
}

QString YearSpan(int first, int last) {
    return QLatin1Char('[') + QString::number(first) + QLatin1Char('/') + QString::number(last) +
           QLatin1Char(']');
}

QString TableLine(const TSegmentPoint& point, int windowSize, const TSegmentColumns& columns) {
    QString line = (YearSpan(point.Start, point.Start + windowSize) + QLatin1String("  "))
                       .leftJustified(PositionEnd);
    const std::pair<bool, std::pair<double, int>> cells[] = {
        {columns.TBP, {point.TBP, TBPEnd}},
        {columns.THO, {point.THO, THOEnd}},
        {columns.Gleichlauf, {point.Gleichlauf, GleichlaufEnd}},
        {columns.Slot, {point.Slot, SlotEnd}},
    };
    // Every column keeps its place under the header, also when one before it is left out.
    for (const auto& [chosen, cell] : cells) {
        if (chosen) {
            line += FormatInfoNumber(cell.first);
        }
        line = line.leftJustified(cell.second);
    }
    return line;
}

} // namespace

TSegmentedCorrelation SegmentedCorrelation(const TRecord& sample, const TRecord& reference,
                                           int windowSize, const TCompareOptions& options,
                                           TSlotTest slot) {
    TSegmentedCorrelation correlation;
    correlation.WindowSize = windowSize;
    correlation.Slot = slot;
    correlation.SampleKeycode = sample.Keycode;
    correlation.SampleFirstYear = sample.Offset;
    correlation.SampleLastYear = sample.EndYear();
    correlation.ReferenceKeycode = reference.Keycode;
    correlation.ReferenceFirstYear = reference.Offset;
    correlation.ReferenceLastYear = reference.EndYear();
    // The windows run over the whole sample, whatever part of it is marked valid.
    TSeriesView sampleView = SeriesView(sample);
    sampleView.FirstIndex = 0;
    sampleView.EndIndex = sample.Length();
    const TSeriesView referenceView = SeriesView(reference);
    const TCommonRange common = CommonRange(sampleView.FirstYear(), sampleView.EndYear(),
                                            referenceView.FirstYear(), referenceView.EndYear());
    if (common.Disjoint || common.End - common.First <= 2) {
        return correlation;
    }
    correlation.Overlaps = true;
    correlation.First = static_cast<int>(common.First);
    correlation.Last = static_cast<int>(common.End - 1);
    for (int start = correlation.First; start <= correlation.Last - windowSize; ++start) {
        correlation.Points.push_back(
            PointAt(sampleView, referenceView, start, windowSize, options, correlation.Slot));
    }
    return correlation;
}

std::optional<TSegmentRings> SegmentAt(const TRecord& sample,
                                       const TSegmentedCorrelation& correlation, double x) {
    const int lastFirstRing = sample.Length() - 1 - correlation.WindowSize;
    if (correlation.Points.empty() || lastFirstRing < 0 || !std::isfinite(x)) {
        return std::nullopt;
    }
    const double clicked = std::clamp(std::nearbyint(x), double(correlation.Points.front().Start),
                                      double(correlation.Points.back().Start));
    const int firstRing = std::clamp(static_cast<int>(clicked) - sample.Offset, 0, lastFirstRing);
    return TSegmentRings{sample.Offset + firstRing, firstRing, firstRing + correlation.WindowSize};
}

void MarkSegment(TProject& project, TRecord& sample, const TSegmentRings& segment) {
    sample.FirstValidRing = segment.FirstValidRing;
    sample.LastValidRing = segment.LastValidRing;
    sample.UseValidRingsOnly = true;
    if (sample.Owner) {
        RebuildMeans(project, sample.Owner, true, MeanOptionsFromSettings());
    }
    project.Modified = true;
}

QStringList SegmentReportLines(const TSegmentedCorrelation& correlation,
                               const TSegmentColumns& columns, const QDateTime& created) {
    const QString rule(ReportWidth, QLatin1Char('*'));
    const int commonYears = correlation.Overlaps ? correlation.Last - correlation.First + 1 : 0;
    QStringList lines = {
        rule,
        FramedLine(LoadText(TextReportCreated) + QLocale().toString(created, QLocale::ShortFormat)),
        FramedLine(Label(TextReportReference) + correlation.ReferenceKeycode + QLatin1Char(' ') +
                   YearSpan(correlation.ReferenceFirstYear, correlation.ReferenceLastYear)),
        FramedLine(Label(TextReportSample) + correlation.SampleKeycode + QLatin1Char(' ') +
                   YearSpan(correlation.SampleFirstYear, correlation.SampleLastYear)),
        FramedLine(Label(TextReportWindowSize) + QString::number(correlation.WindowSize)),
        FramedLine(Label(TextReportOverlap) + QString::number(commonYears) + QLatin1Char(' ') +
                   YearSpan(correlation.First, correlation.Last)),
        rule,
    };
    if (!columns.Any()) {
        return lines;
    }
    lines.append(LoadText(TextReportColumns) + SlotTestShortName(correlation.Slot));
    for (const TSegmentPoint& point : correlation.Points) {
        lines.append(TableLine(point, correlation.WindowSize, columns));
    }
    return lines;
}

QString SegmentChartTitle(const TSegmentedCorrelation& correlation) {
    return LoadText(TextSegmentedCorrelation) + QLatin1Char(' ') + correlation.SampleKeycode +
           QLatin1Char('/') + correlation.ReferenceKeycode + QLatin1Char(' ') +
           LoadText(TextWindowSize) + QLatin1String(": ") + QString::number(correlation.WindowSize);
}
