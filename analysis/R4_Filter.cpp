#include "analysis/R4_Filter.h"

#include "analysis/R4_Means.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace {

constexpr int MaxDegree = 6;
constexpr int TextAppliedFilter = 30279;
constexpr int TextFilterRefused = 30280;

double Mean(const std::vector<double>& x) {
    return x.empty() ? 0 : std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
}

/// Standard deviation with divisor n.
double Deviation(const std::vector<double>& x, double mean) {
    double squares = 0;
    for (double value : x) {
        squares += (value - mean) * (value - mean);
    }
    return x.empty() ? 0 : std::sqrt(squares / static_cast<double>(x.size()));
}

/// k × x(i) / c(i) for every ring; k where k × c(i) is 0.
std::vector<double> DivideByCurve(const std::vector<double>& x, const std::vector<double>& c,
                                  double k) {
    std::vector<double> v(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        v[i] = k * c[i] == 0 ? k : k * x[i] / c[i];
    }
    return v;
}

/// The mean of the 3 neighbours with the end values repeated beyond the ends.
std::vector<double> ThreeYearCurve(const std::vector<double>& x) {
    const size_t n = x.size();
    std::vector<double> c(n);
    for (size_t i = 0; i < n; ++i) {
        const double before = x[i == 0 ? 0 : i - 1];
        const double after = x[i + 1 == n ? n - 1 : i + 1];
        c[i] = (before + x[i] + after) / 3;
    }
    return c;
}

/// The mean over 2 h + 1 rings: missing rings before the start count 0, missing rings after
/// the end count as the ring itself.
std::vector<double> WindowCurve(const std::vector<double>& x, int h) {
    const int n = static_cast<int>(x.size());
    std::vector<double> c(x.size());
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int j = i - h; j <= i + h; ++j) {
            if (j >= 0) {
                sum += x[static_cast<size_t>(j < n ? j : i)];
            }
        }
        c[static_cast<size_t>(i)] = sum / (2 * h + 1);
    }
    return c;
}

/// The forward moving mean over w rings, the mean value standing in beyond the last ring.
std::vector<double> ForwardCurve(const std::vector<double>& x, int w, double mean) {
    const size_t n = x.size();
    std::vector<double> prefix(n + 1, 0);
    std::partial_sum(x.begin(), x.end(), prefix.begin() + 1);
    std::vector<double> c(n);
    const size_t window = static_cast<size_t>(w);
    for (size_t i = 0; i < n; ++i) {
        const size_t end = std::min(i + window, n);
        const double beyond = static_cast<double>(i + window - end) * mean;
        c[i] = (prefix[end] - prefix[i] + beyond) / w;
    }
    return c;
}

/// The weighted floating mean: c(i) = sum of w(k) / 100 × x(clamp(i - h + k - 1)) over the m
/// weights, divided by m; then t(i) = S1 × x(i) / c(i) rescaled to the mean S1 and rounded.
std::vector<double> WeightedFloatingMean(const std::vector<double>& x, double s1,
                                         const std::vector<int>& weights) {
    const int n = static_cast<int>(x.size());
    const int m = static_cast<int>(weights.size());
    const int h = m / 2;
    std::vector<double> c(x.size());
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int k = 1; k <= m; ++k) {
            const int j = std::clamp(i - h + k - 1, 0, n - 1);
            sum += weights[static_cast<size_t>(k - 1)] / 100.0 * x[static_cast<size_t>(j)];
        }
        c[static_cast<size_t>(i)] = sum / m;
    }
    std::vector<double> t = DivideByCurve(x, c, s1);
    const double tMean = Mean(t);
    for (double& value : t) {
        value = tMean == 0 ? 0 : std::nearbyint(s1 * value / tMean);
    }
    return t;
}

std::vector<double> FirstDeviation(const std::vector<double>& x, bool useMean) {
    const double mean = Mean(x);
    const double m = useMean ? mean : Deviation(x, mean);
    std::vector<double> v(x.size());
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        v[i] = x[i + 1] != 0 ? std::nearbyint(m * x[i] / x[i + 1]) : m;
    }
    if (!v.empty()) {
        v.back() = std::nearbyint(m);
    }
    return v;
}

std::vector<double> SubtractFactor(const std::vector<double>& x, double a,
                                   std::vector<int>& raised) {
    std::vector<double> v(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        v[i] = x[i] - a;
        if (v[i] <= 0) {
            v[i] = 1;
            raised.push_back(static_cast<int>(i));
        }
    }
    return v;
}

template <typename Operation>
std::vector<double> EachValue(const std::vector<double>& x, Operation operation) {
    std::vector<double> v(x.size());
    std::transform(x.begin(), x.end(), v.begin(), operation);
    return v;
}

/// The degree of the polynomial filter: round(S2) limited to 1..6.
int PolynomialDegree(double s2) {
    return static_cast<int>(std::clamp(std::nearbyint(s2), 1.0, double(MaxDegree)));
}

/// The arithmetic functions (1, 6, 12 .. 15); false for any other identifier.
bool ComputeArithmetic(const std::vector<double>& x, const TFilterParameters& filter,
                       TFilterResult& result) {
    const double s1 = filter.S1;
    switch (filter.Identifier) {
    case FilterShiftMean: {
        const double mean = Mean(x);
        result.Values = mean == 0 ? x : EachValue(x, [&](double v) { return s1 * v / mean; });
        return true;
    }
    case FilterInversion:
        result.Values.assign(x.rbegin(), x.rend());
        return true;
    case FilterAdd:
        result.Values = EachValue(x, [&](double v) { return v + s1; });
        return true;
    case FilterSubtract:
        result.Values = SubtractFactor(x, s1, result.RaisedRings);
        return true;
    case FilterMultiply:
        result.Values = EachValue(x, [&](double v) { return s1 * v; });
        return true;
    case FilterDivide:
        result.Values = s1 == 0 ? x : EachValue(x, [&](double v) { return v / s1; });
        return true;
    default:
        return false;
    }
}

/// The detrending curve of the filters that divide by one (3, 4, 5, 7, 8, 9, 11).
std::vector<double> DetrendingCurve(const std::vector<double>& x, const TFilterParameters& filter) {
    switch (filter.Identifier) {
    case FilterMean3:
        return ThreeYearCurve(x);
    case FilterMean11:
        return WindowCurve(x, 5);
    case FilterMean21:
        return WindowCurve(x, 10);
    case FilterLinear:
        return PolynomialCurve(x, 1);
    case FilterExponential:
        return PolynomialCurve(x, 2);
    case FilterPolynomial:
        return PolynomialCurve(x, PolynomialDegree(filter.S2));
    case FilterSpline: {
        // The interpolating spline through (i, c(i)) takes the value c(i) at every ring.
        const double window = std::max(1.0, std::nearbyint(filter.S2));
        return ForwardCurve(x, static_cast<int>(std::min(window, 1e9)), Mean(x));
    }
    default:
        return {};
    }
}

/// The detrending functions (2, 3, 4, 5, 7 .. 11); the raw values for any other identifier.
void ComputeDetrending(const std::vector<double>& x, const TFilterParameters& filter,
                       TFilterResult& result) {
    const double s1 = filter.S1;
    const qint32 id = filter.Identifier;
    if (id == FilterFirstDeviation) {
        result.Values = FirstDeviation(x, filter.B1);
    } else if (id == FilterWeighted) {
        result.Values = WeightedFloatingMean(x, s1, ParseFilterWeights(filter.Weights));
    } else if (id >= FilterMean3 && id <= FilterSpline && id != FilterInversion) {
        result.Curve = DetrendingCurve(x, filter);
        const bool movingMean = id >= FilterMean3 && id <= FilterMean21;
        result.Values = DivideByCurve(x, result.Curve, movingMean && s1 <= 0 ? Mean(x) : s1);
    } else {
        result.Values = x;
    }
}

bool AllInRange(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double value) {
        return std::isfinite(value) && TRingList<double>::Permitted(value);
    });
}

/// Solves the square system a × s = b in place by Gaussian elimination with partial pivoting.
template <size_t N>
void Solve(std::array<std::array<double, N>, N>& a, std::array<double, N>& b, int size) {
    for (int col = 0; col < size; ++col) {
        int pivot = col;
        for (int row = col + 1; row < size; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col])) {
                pivot = row;
            }
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        if (a[col][col] == 0) {
            continue; // singular: this coefficient stays 0
        }
        for (int row = col + 1; row < size; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (int k = col; k < size; ++k) {
                a[row][k] -= factor * a[col][k];
            }
            b[row] -= factor * b[col];
        }
    }
    for (int row = size - 1; row >= 0; --row) {
        double sum = b[row];
        for (int k = row + 1; k < size; ++k) {
            sum -= a[row][k] * b[k];
        }
        b[row] = a[row][row] == 0 ? 0 : sum / a[row][row];
    }
}

} // namespace

const std::vector<TFilterEntry>& FilterList() {
    static const std::vector<TFilterEntry> list = {
        {FilterNone, 5619, nullptr},
        {FilterNone, 0, "----- ARITHMETIC FUNCTIONS -----"},
        {FilterShiftMean, 5620, nullptr},
        {FilterInversion, 5621, nullptr},
        {FilterAdd, 5622, nullptr},
        {FilterSubtract, 5623, nullptr},
        {FilterMultiply, 5624, nullptr},
        {FilterDivide, 5625, nullptr},
        {FilterNone, 0, "----- DETRENDING FUNCTIONS -----"},
        {FilterFirstDeviation, 5626, nullptr},
        {FilterMean3, 5627, nullptr},
        {FilterMean11, 5628, nullptr},
        {FilterMean21, 5629, nullptr},
        {FilterLinear, 5630, nullptr},
        {FilterExponential, 5631, nullptr},
        {FilterPolynomial, 5632, nullptr},
        {FilterWeighted, 5633, nullptr},
        {FilterSpline, 5634, nullptr},
    };
    return list;
}

QString FilterEntryText(const TFilterEntry& entry) {
    const QString text =
        entry.TextNumber ? LoadText(entry.TextNumber) : QString::fromLatin1(entry.FixedText);
    return QStringLiteral("   ") + text;
}

int FilterListPosition(qint32 identifier) {
    const auto& list = FilterList();
    for (size_t position = 0; position < list.size(); ++position) {
        if (list[position].Identifier == identifier && list[position].TextNumber != 0) {
            return static_cast<int>(position);
        }
    }
    return 0;
}

QString FilterName(qint32 identifier) {
    return LoadText(FilterList()[static_cast<size_t>(FilterListPosition(identifier))].TextNumber);
}

QString DefaultFilterWeights() {
    return QStringLiteral("10 50 100 50 10");
}

std::vector<int> ParseFilterWeights(const QString& weights) {
    std::vector<int> parsed;
    for (const QString& token : weights.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int weight = token.toInt(&ok);
        if (ok) {
            parsed.push_back(weight);
        }
    }
    return parsed.empty() ? ParseFilterWeights(DefaultFilterWeights()) : parsed;
}

TFilterParameters ParametersOf(const TFilterSetting& setting) {
    return {setting.FilterIndex, setting.FilterS1, setting.FilterS2, setting.FilterB1,
            setting.FilterWeight};
}

std::vector<double> PolynomialCurve(const std::vector<double>& y, int degree) {
    const int n = static_cast<int>(y.size());
    degree = std::clamp(std::min(degree, n - 1), 0, MaxDegree);
    const int size = degree + 1;
    // Abscissae scaled to -1 .. 1 keep the normal equations well conditioned.
    const double half = n > 1 ? (n - 1) / 2.0 : 1;
    const auto abscissa = [half](int i) { return (i - half) / half; };
    std::array<std::array<double, MaxDegree + 1>, MaxDegree + 1> normal{};
    std::array<double, MaxDegree + 1> coefficients{};
    std::array<double, 2 * MaxDegree + 1> powerSums{};
    for (int i = 0; i < n; ++i) {
        const double t = abscissa(i);
        double power = 1;
        for (int p = 0; p <= 2 * degree; ++p) {
            powerSums[static_cast<size_t>(p)] += power;
            if (p < size) {
                coefficients[static_cast<size_t>(p)] += power * y[static_cast<size_t>(i)];
            }
            power *= t;
        }
    }
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            normal[static_cast<size_t>(row)][static_cast<size_t>(col)] =
                powerSums[static_cast<size_t>(row + col)];
        }
    }
    Solve(normal, coefficients, size);
    std::vector<double> curve(y.size());
    for (int i = 0; i < n; ++i) {
        const double t = abscissa(i);
        double value = 0;
        for (int p = degree; p >= 0; --p) {
            value = value * t + coefficients[static_cast<size_t>(p)];
        }
        curve[static_cast<size_t>(i)] = value;
    }
    return curve;
}

TFilterResult ComputeFilter(const std::vector<double>& raw, const TFilterParameters& filter) {
    TFilterResult result;
    if (!ComputeArithmetic(raw, filter, result)) {
        ComputeDetrending(raw, filter, result);
    }
    result.InRange = AllInRange(result.Values);
    return result;
}

bool ApplyFilter(TRecord& record, const TFilterParameters& filter) {
    const TFilterResult result = ComputeFilter(record.RawValues.items(), filter);
    if (!result.InRange) {
        return false;
    }
    for (int i = 0; i < record.Length(); ++i) {
        record.Values.Set(i, result.Values[static_cast<size_t>(i)]);
    }
    for (int ring : result.RaisedRings) {
        record.RingInfos.Set(ring, QStringLiteral("Value <= 0!"));
    }
    if (filter.Identifier == FilterFirstDeviation) {
        record.Chrono = false;
    }
    return true;
}

bool ReapplyFilter(TRecord& record) {
    TFilterParameters filter = ParametersOf(record.FilterSetting);
    if (!record.Filter) {
        filter.Identifier = FilterNone;
    }
    if (ApplyFilter(record, filter)) {
        UpdateStatistics(record);
        return true;
    }
    record.Filter = false;
    ShowAnalysisMessage(FilterRefusedText({record.Keycode}));
    return false;
}

bool UsesS1(qint32 identifier) {
    return identifier == FilterShiftMean ||
           (identifier >= FilterMean3 && identifier <= FilterDivide &&
            identifier != FilterInversion);
}

bool DrawsRegression(qint32 identifier) {
    return identifier == FilterLinear || identifier == FilterExponential ||
           identifier == FilterPolynomial || identifier == FilterSpline;
}

bool ApplyChosenFilter(TRecord& record, const TFilterParameters& filter, bool permanently) {
    if (!ApplyFilter(record, filter)) {
        return false;
    }
    const qint32 id = filter.Identifier;
    TFilterSetting& setting = record.FilterSetting;
    setting.FilterIndex = id >= FilterShiftMean && id <= FilterDivide ? id : -1;
    if (UsesS1(id)) {
        setting.FilterS1 = filter.S1;
    }
    if (id == FilterPolynomial || id == FilterWeighted || id == FilterSpline) {
        setting.FilterS2 = filter.S2;
    }
    if (id == FilterFirstDeviation) {
        setting.FilterB1 = filter.B1;
    }
    if (id == FilterWeighted) {
        setting.FilterWeight = filter.Weights;
    }
    record.Filter = setting.FilterIndex > 0 && !permanently;
    UpdateStatistics(record);
    return true;
}

QString FilterRefusedText(const QStringList& keycodes) {
    return LoadText(TextFilterRefused) + QStringLiteral("\r\n") +
           keycodes.join(QStringLiteral("\r\n"));
}

QString FilterText(const TRecord& record) {
    return LoadText(TextAppliedFilter) + QStringLiteral("\r\n") + QString(31, QLatin1Char('-')) +
           QStringLiteral("\r\n") + FilterName(record.FilterSetting.FilterIndex);
}
