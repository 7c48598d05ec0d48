#include "graphs/R4_GraphMath.h"

#include "analysis/R4_Statx.h"
#include "model/R4_Objects.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Time axis

int XToYear(const TTimeAxis& axis, int x) {
    const int zoom = std::max(axis.HZoom, 1);
    return RoundEven(static_cast<double>(x - axis.LeftMargin) * 10.0 / zoom + axis.FirstYear);
}

int YearLabelStep(int hZoom) {
    if (hZoom >= 1 && hZoom <= 10) {
        return 500;
    }
    if (hZoom >= 11 && hZoom <= 20) {
        return 100;
    }
    if (hZoom >= 21 && hZoom <= 60) {
        return 50;
    }
    if (hZoom >= 61 && hZoom <= 130) {
        return 20;
    }
    if (hZoom >= 131 && hZoom <= 250) {
        return 10;
    }
    return 1;
}

int FirstLabelYear(int fromYear, int step) {
    const int remainder = ((fromYear % step) + step) % step;
    return remainder == 0 ? fromYear : fromYear + step - remainder;
}

// ---------------------------------------------------------------------------------------------
// Ordinates

namespace {

/// Natural logarithms of ring values. Measured and imported ring widths are whole hundredths
/// or thousandths of a millimetre, so a logarithmic graph finds nearly all of them in a table
/// of whole numbers, which costs a fraction of std::log; the table holds what std::log gives,
/// so no row changes.
class TRingLog {
public:
    TRingLog() : Table(WholeLogs().data()) {}
    double operator()(double value) const {
        if (value >= 1 && value < TableSize) {
            const auto whole = static_cast<size_t>(value);
            if (static_cast<double>(whole) == value) {
                return Table[whole];
            }
        }
        return std::log(value);
    }

private:
    static constexpr int TableSize = 8192;
    static const std::vector<double>& WholeLogs() {
        static const std::vector<double> logs = [] {
            std::vector<double> table(TableSize);
            for (size_t whole = 1; whole < table.size(); ++whole) {
                table[whole] = std::log(static_cast<double>(whole));
            }
            return table;
        }();
        return logs;
    }
    const double* Table;
};

/// The height of a value above the baseline in pixels (ValueToY before shifts), with the mode
/// fixed at compile time so that mapping a whole curve decides it once.
template <TOrdinateMode Mode>
int ValueHeight(const TOrdinate& ordinate, const TRingLog& ringLog, double value) {
    if constexpr (Mode == TOrdinateMode::Linear) {
        return RoundEven(value * ordinate.VDezZoom / 5.0);
    } else if constexpr (Mode == TOrdinateMode::Logarithmic) {
        return RoundEven(ringLog(value <= 0 ? 0.1 : value) * ordinate.VLogZoom);
    } else {
        double logValue = ringLog(value <= 0 ? 0.1 : value);
        if (logValue <= 0) {
            logValue = 0.1;
        }
        return RoundEven(std::log(logValue) * ordinate.V2LogZoom);
    }
}

/// CurveY of values[0..count) into rows: a missing ring lies on the baseline, no point below
/// it before the curve's own shift.
template <TOrdinateMode Mode>
void MapCurveRows(const TOrdinate& ordinate, const double* values, int count, int vShift,
                  int* rows) {
    const TRingLog ringLog;
    const int b = ordinate.Baseline;
    for (int i = 0; i < count; ++i) {
        const double value = values[i];
        const int height =
            value == ordinate.MissingValue ? 0 : ValueHeight<Mode>(ordinate, ringLog, value);
        rows[i] = std::min(b - height + ordinate.YShift, b) + vShift;
    }
}

} // namespace

void CurveRows(const TOrdinate& ordinate, const double* values, int count, int vShift, int* rows) {
    switch (ordinate.Mode) {
    case TOrdinateMode::Linear:
        MapCurveRows<TOrdinateMode::Linear>(ordinate, values, count, vShift, rows);
        break;
    case TOrdinateMode::Logarithmic:
        MapCurveRows<TOrdinateMode::Logarithmic>(ordinate, values, count, vShift, rows);
        break;
    case TOrdinateMode::DoubleLogarithmic:
        MapCurveRows<TOrdinateMode::DoubleLogarithmic>(ordinate, values, count, vShift, rows);
        break;
    }
}

int ValueToY(const TOrdinate& ordinate, double value) {
    int y = 0;
    CurveRows(ordinate, &value, 1, 0, &y);
    return y;
}

double YToValue(const TOrdinate& ordinate, int y) {
    const double height = ordinate.Baseline - (y - ordinate.YShift);
    switch (ordinate.Mode) {
    case TOrdinateMode::Linear:
        return height * 5.0 / std::max(ordinate.VDezZoom, 1);
    case TOrdinateMode::Logarithmic:
        return std::exp(height / std::max(ordinate.VLogZoom, 1));
    case TOrdinateMode::DoubleLogarithmic:
        return std::exp(std::exp(height / std::max(ordinate.V2LogZoom, 1)));
    }
    return 0;
}

int CurrentVZoom(const TOrdinate& ordinate) {
    switch (ordinate.Mode) {
    case TOrdinateMode::Linear:
        return ordinate.VDezZoom;
    case TOrdinateMode::Logarithmic:
        return ordinate.VLogZoom;
    case TOrdinateMode::DoubleLogarithmic:
        return ordinate.V2LogZoom;
    }
    return 0;
}

int StackedValueToY(bool logarithmic, int vLogZoom, int vDezZoom, double missingValue, int baseline,
                    double value) {
    if (value == missingValue) {
        value = 100;
    }
    if (value <= 0) {
        value = 0.001;
    }
    if (logarithmic) {
        return baseline - RoundEven(TRingLog()(value) * 2 * vLogZoom - 8.0 * vLogZoom);
    }
    return baseline + vDezZoom - RoundEven(value * vDezZoom / 50.0);
}

// ---------------------------------------------------------------------------------------------
// Lower panel

int SkeletonHalfWidth(int hZoom, int maxWidth) {
    const int half = RoundEven(hZoom / 20.0);
    const int limit = RoundEven(maxWidth / 2.0);
    return maxWidth > 0 && limit < half ? limit : half;
}

int SkeletonLengthOld(const TRecord& record, int i, double threshold, double missingValue,
                      int maxLength) {
    const double value = record.Values[i];
    if (value == missingValue) {
        return 0;
    }
    const double t = threshold < 1 ? 1 : threshold;
    double mean = record.Mean;
    if (mean == 0) {
        double sum = 0;
        for (double ring : record.Values) {
            sum += ring;
        }
        mean = record.Length() > 0 ? sum / record.Length() : 0;
    }
    if (mean <= 0) {
        return 0; // an all-zero series has no relative widths
    }
    const double ratio = value / mean;
    const double limit = 1 - (1 - record.MinValue / mean) / (t + 1);
    if (limit <= 0 || ratio > limit) {
        return 0;
    }
    return RoundEven((1 - ratio / limit) * maxLength);
}

int SkeletonLengthNew(const TRecord& record, int i, double threshold, double missingValue,
                      int maxLength) {
    if (i <= 0 || i >= record.Length() - 1 || maxLength <= 0) {
        return 0;
    }
    const double before = record.Values[i - 1];
    const double value = record.Values[i];
    const double after = record.Values[i + 1];
    if (value == missingValue || value >= before || value >= after) {
        return 0;
    }
    const double c = (threshold < 1 ? 1 : threshold) * record.StdDev;
    if (c == 0) {
        return 0;
    }
    int length = RoundEven(maxLength * (before + after - 2 * value) / c) * 10;
    while (length >= maxLength) {
        length /= 2;
    }
    return length;
}

int DensityScaleMax(const TRecord* sample, const TRecord* reference) {
    int deepest = 0;
    for (const TRecord* record : {sample, reference}) {
        if (record && record->Chrono) {
            deepest = std::max(deepest, MaxDepth(*record));
        }
    }
    const int scale = deepest + 10;
    return scale > 10 ? scale : 17;
}

std::vector<int> GleichlaufYears(const TRecord* sample, const TRecord* reference) {
    std::vector<int> years;
    if (!sample || !reference) {
        return years;
    }
    const TCommonRange range = CommonRange(*sample, *reference);
    if (range.Overlap() < 2) {
        return years;
    }
    for (qint64 year = range.First; year + 1 < range.End; ++year) {
        if (TrendCode(*sample, year + 1 - sample->Offset) ==
            TrendCode(*reference, year + 1 - reference->Offset)) {
            years.push_back(static_cast<int>(year));
        }
    }
    return years;
}

// ---------------------------------------------------------------------------------------------
// Which records, in which order

namespace {

void AppendGroupNodes(const TProject& project, TGroup* group,
                      const QHash<const TGroup*, std::vector<TGroup*>>& children,
                      const QHash<const TGroup*, std::vector<TRecord*>>& members,
                      std::vector<TTreeNode>& nodes) {
    nodes.push_back({group, nullptr});
    for (TGroup* child : children.value(group)) {
        AppendGroupNodes(project, child, children, members, nodes);
    }
    for (TRecord* record : members.value(group)) {
        nodes.push_back({nullptr, record});
    }
    if (group->HasMeanValue && group->MeanValue) {
        nodes.push_back({nullptr, group->MeanValue.get()});
    }
}

} // namespace

std::vector<TTreeNode> ProjectTree(const TProject& project) {
    QHash<const TGroup*, std::vector<TGroup*>> children;
    std::vector<TGroup*> roots;
    QHash<const TGroup*, bool> known;
    for (const auto& group : project.Groups) {
        known.insert(group.get(), true);
    }
    for (const auto& group : project.Groups) {
        // A parent outside the project (never expected) makes the group a root, so that
        // nothing vanishes and no cycle is followed.
        if (group->Parent && known.contains(group->Parent) && group->Parent != group.get()) {
            children[group->Parent].push_back(group.get());
        } else {
            roots.push_back(group.get());
        }
    }
    QHash<const TGroup*, std::vector<TRecord*>> members;
    for (const auto& record : project.Records) {
        members[record->Owner].push_back(record.get());
    }
    std::vector<TTreeNode> nodes;
    nodes.reserve(project.Groups.size() * 2 + project.Records.size());
    for (TGroup* root : roots) {
        AppendGroupNodes(project, root, children, members, nodes);
    }
    return nodes;
}

bool PassesGraphFilter(const TProject& project, const TRecord& record, const TGraphFilter& filter) {
    const TGroup* owner = record.Owner;
    if (owner && !owner->Visible) {
        return false;
    }
    if (filter.ActiveGroupOnly && owner != project.ActiveGroup) {
        return false;
    }
    if (!filter.CheckedOnly) {
        const TGroup* meanOnlyFrom = record.IsMeanValue && owner ? owner->Parent : owner;
        return !IsMeanOnlyInTree(meanOnlyFrom);
    }
    return record.IsMeanValue ? owner && owner->Checked : record.Checked;
}

std::vector<TRecord*> GraphDrawOrder(const TProject& project, const TGraphFilter& filter) {
    std::vector<TRecord*> order;
    TRecord* sample = project.Sample;
    TRecord* reference = project.Reference;
    if (!filter.ReferenceAndSampleOnly) {
        const std::vector<TTreeNode> nodes = ProjectTree(project);
        order.reserve(nodes.size());
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
            TRecord* record = node->Record;
            if (!record) {
                continue;
            }
            const bool role = record == sample || record == reference;
            if (role ? !filter.RolesLast : PassesGraphFilter(project, *record, filter)) {
                order.push_back(record);
            }
        }
    }
    if (filter.RolesLast || filter.ReferenceAndSampleOnly) {
        for (TRecord* role : {sample, reference}) {
            if (role) {
                order.push_back(role);
            }
        }
    }
    return order;
}

bool ApplyValidRingClick(TRecord& sample, int index, bool firstRing) {
    if (index < 0 || index >= sample.Length()) {
        const bool changed = sample.UseValidRingsOnly;
        sample.UseValidRingsOnly = false;
        return changed;
    }
    if (firstRing ? index >= sample.LastValidRing : index <= sample.FirstValidRing) {
        return false;
    }
    (firstRing ? sample.FirstValidRing : sample.LastValidRing) = index;
    sample.UseValidRingsOnly = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bars

int BarBottom(const TBarRows& rows, int row) {
    const int gap = std::max(rows.BarSpace, 2) + rows.Scroll;
    return rows.AxisY - gap - row * (rows.BarHeight + rows.BarSpace);
}

int BarLeft(const TTimeAxis& axis, const TRecord& record) {
    return YearToX(axis, record.Offset);
}

int BarRight(const TTimeAxis& axis, const TRecord& record) {
    return YearToX(axis, record.Offset + record.Length()) + 1;
}

const TScreenBar* HitTestBars(const std::vector<TScreenBar>& bars, QPoint point) {
    for (const TScreenBar& bar : bars) {
        if (point.x() >= bar.Left && point.x() <= bar.Right && point.y() >= bar.Top &&
            point.y() <= bar.Bottom) {
            return &bar;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Colours

QColor ToQColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

TColor LightenColor(TColor color, int percent) {
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int component = static_cast<int>((color >> shift) & 0xFF);
        const int lightened =
            RoundEven(percent * component / 100.0) + RoundEven(255 - percent / 100.0 * 255);
        result |= static_cast<TColor>(std::clamp(lightened, 0, 255)) << shift;
    }
    return result;
}
