#include "analysis/R4_StatxLiteral.h"

#include "model/R4_Settings.h"

#include <cmath>

namespace literal {

void EffectiveRange(const TRecord& record, qint64& first, qint64& end) {
    first = record.Offset;
    end = static_cast<qint64>(record.Offset) + record.Length();
    if (record.UseValidRingsOnly) {
        first = static_cast<qint64>(record.Offset) + record.FirstValidRing;
        end = static_cast<qint64>(record.Offset) + record.LastValidRing + 1;
    }
}

namespace {

struct TRange {
    qint64 First = 0;
    qint64 End = 0;
    bool Disjoint = false;
};

TRange Common(const TRecord& s, const TRecord& r) {
    qint64 fs, es, fr, er;
    EffectiveRange(s, fs, es);
    EffectiveRange(r, fr, er);
    TRange range;
    range.First = std::max(fs, fr);
    range.End = std::min(es, er);
    range.Disjoint = range.End < range.First;
    return range;
}

qint64 Index(const TRecord& record, qint64 year) {
    return year - record.Offset;
}

} // namespace

void CalcGleichlauf(const TRecord& s, const TRecord& r, TGleichlaufResult& result) {
    result = {};
    const TRange range = Common(s, r);
    result.Overlap = static_cast<int>(range.End - range.First);
    if (range.Disjoint) {
        result.Overlap = 0;
        return;
    }
    if ((range.End - 1) - range.First < 2) {
        result.Invalid = true;
        return;
    }
    int p = 0, pa = 0, agree = 0, half = 0, differ = 0;
    for (qint64 y = range.First; y < range.End; ++y) {
        const qint64 i = Index(s, y);
        const qint64 k = Index(r, y);
        if (r.Chrono && r.Signatures[static_cast<int>(k)] > Settings().StatisticsWeiserMinPercent) {
            ++p;
            if (StrictTrendCode(s, i) == StrictTrendCode(r, k)) {
                ++pa;
            }
        }
        const int sc = TrendCode(s, i);
        const int rc = TrendCode(r, k);
        if (sc == rc) {
            ++agree;
        } else if (sc == 5 || rc == 5) {
            ++half;
        } else {
            ++differ;
        }
    }
    const int n = agree + half + differ;
    result.Gleichlauf = (half / 2.0 + agree) * 100 / n;
    result.PointerGleichlauf = p > 0 ? static_cast<double>(pa) / p * 100 : 0.0;
    result.PointerYears = p;
    const double q = std::sqrt(static_cast<double>(n));
    result.Significance = QStringLiteral("   ");
    if (result.Gleichlauf >= 50 + 82.7 / q) {
        result.Significance = QStringLiteral("  #");
    }
    if (result.Gleichlauf >= 50 + 116.3 / q) {
        result.Significance = QStringLiteral(" ##");
    }
    if (result.Gleichlauf >= 50 + 154.5 / q) {
        result.Significance = QStringLiteral("###");
    }
}

void CalcTTest(const TRecord& s, const TRecord& r, TTTestResult& result) {
    result = {};
    const TRange range = Common(s, r);
    result.Overlap = static_cast<int>(range.End - range.First);
    if (range.Disjoint) {
        result.Overlap = 0;
        return;
    }
    if ((range.End - 1) - range.First < 5) {
        result.Invalid = true;
        return;
    }
    const int n = static_cast<int>(range.End - range.First);
    double sumBS = 0, sumBR = 0, sumHS = 0, sumHR = 0;
    for (qint64 y = range.First; y < range.End; ++y) {
        const qint64 i = Index(s, y);
        const qint64 k = Index(r, y);
        if (BaillieIndex(s, i) > 0) {
            sumBS += std::log(BaillieIndex(s, i));
        }
        if (BaillieIndex(r, k) > 0) {
            sumBR += std::log(BaillieIndex(r, k));
        }
        sumHS += HollsteinIndex(s, i);
        sumHR += HollsteinIndex(r, k);
    }
    const double mBS = sumBS / n, mBR = sumBR / n, mHS = sumHS / n, mHR = sumHR / n;
    double bss = 0, brr = 0, bsr = 0, hss = 0, hrr = 0, hsr = 0;
    for (qint64 y = range.First; y < range.End; ++y) {
        const qint64 i = Index(s, y);
        const qint64 k = Index(r, y);
        const double dS = BaillieIndex(s, i) > 0 ? std::log(BaillieIndex(s, i)) - mBS : 0.0;
        const double dR = BaillieIndex(r, k) > 0 ? std::log(BaillieIndex(r, k)) - mBR : 0.0;
        const double hS = HollsteinIndex(s, i) - mHS;
        const double hR = HollsteinIndex(r, k) - mHR;
        bss += dS * dS;
        brr += dR * dR;
        bsr += dS * dR;
        hss += hS * hS;
        hrr += hR * hR;
        hsr += hS * hR;
    }
    // A pair of index series without spread leaves its own t-value 0; a perfect correlation
    // gives 100 with its sign to every t-value that has one.
    const double sBS = std::sqrt(bss / n), sBR = std::sqrt(brr / n);
    const double sHS = std::sqrt(hss / n), sHR = std::sqrt(hrr / n);
    const bool baillieSpread = sBS > ZeroSpread && sBR > ZeroSpread;
    const bool hollsteinSpread = sHS > ZeroSpread && sHR > ZeroSpread;
    const double rB = baillieSpread ? bsr / (n * sBS * sBR) : 0.0;
    const double rH = hollsteinSpread ? hsr / (n * sHS * sHR) : 0.0;
    for (const double r : {rB, rH}) {
        if (1 - r * r < 1e-8) {
            result.TBP = baillieSpread ? (r > 0 ? 100 : -100) : 0;
            result.THO = hollsteinSpread ? (r > 0 ? 100 : -100) : 0;
            return;
        }
    }
    const double w = std::sqrt(n - 2.0);
    result.TBP = rB * w / std::sqrt(1 - rB * rB);
    result.THO = rH * w / std::sqrt(1 - rH * rH);
}

void CalcRegression(const TRecord& s, const TRecord& r, TRegressionResult& result) {
    result = {};
    const TRange range = Common(s, r);
    if (range.Disjoint || (range.End - 1) - range.First < 2) {
        result.Invalid = true;
        return;
    }
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sd = 0, sdd = 0;
    for (qint64 y = range.First; y < range.End; ++y) {
        const double x = BaillieIndex(s, Index(s, y));
        const double v = BaillieIndex(r, Index(r, y));
        n += 1;
        sx += x;
        sy += v;
        sxx += x * x;
        syy += v * v;
        sxy += x * v;
        sd += x - v;
        sdd += (x - v) * (x - v);
    }
    result.Count = n;
    result.MeanX = sx / n;
    result.MeanY = sy / n;
    result.MeanDiff = sd / n;
    const double dxx = sxx - sx * sx / n;
    const double dyy = syy - sy * sy / n;
    result.StdDevX = std::sqrt(std::fabs(dxx) / (n - 1));
    result.StdDevY = std::sqrt(std::fabs(dyy) / (n - 1));
    result.StdDevDiff = std::sqrt(std::fabs(sdd - sd * sd / n) / (n - 1));
    if (sxx > 0 && syy > 0 && dxx > ZeroRegressionSpread * sxx &&
        dyy > ZeroRegressionSpread * syy) {
        result.Correlation = (sxy - sx * sy / n) / std::sqrt(std::fabs(dxx * dyy));
    }
}

double CalcSlotTest(const TRecord& s, const TRecord& r, const TTTestResult& t,
                    const TGleichlaufResult& g) {
    TRegressionResult reg;
    literal::CalcRegression(s, r, reg);
    const double c = reg.Correlation;
    switch (Settings().SlotTest) {
    case 0:
        return t.TBP >= 0 && t.THO >= 0 ? (g.Gleichlauf - 50) * (t.TBP + t.THO) / 2 : 0;
    case 1:
        return t.TBP >= 0 && t.THO >= 0 ? (g.Gleichlauf - 50) * (t.TBP + t.THO) * t.Overlap / 1000
                                        : 0;
    case 2:
        return c;
    case 3:
        return reg.Invalid || 1 - c * c < 1e-8
                   ? 0
                   : c * std::sqrt(reg.Count - 2) / std::sqrt(1 - c * c);
    case 4:
        return reg.StdDevDiff;
    default:
        return reg.Invalid ? 0 : reg.Count * c * c;
    }
}

} // namespace literal

namespace statx_test {

std::unique_ptr<TRecord> MakeSeries(int offset, const std::vector<double>& values) {
    auto record = std::make_unique<TRecord>();
    record->Offset = offset;
    for (double value : values) {
        record->AppendRing(value, value);
    }
    return record;
}

namespace {

double RandomWidth(std::mt19937& random) {
    std::lognormal_distribution<double> width(std::log(100.0), 0.4);
    return std::min(std::nearbyint(width(random)), 100000.0);
}

/// Overwrites a few stretches with zeros, a constant or a repeated neighbour.
void Roughen(std::mt19937& random, std::vector<double>& values) {
    const int length = static_cast<int>(values.size());
    std::uniform_int_distribution<int> pick(0, std::max(0, length - 1));
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> runLength(1, 12);
    for (int stretch = std::uniform_int_distribution<int>(0, 3)(random); stretch > 0; --stretch) {
        const int start = pick(random);
        const int end = std::min(length, start + runLength(random));
        const int what = kind(random);
        const double constant = what == 1 ? RandomWidth(random) : 0.0;
        for (int i = start; i < end; ++i) {
            if (what == 0 || what == 1) {
                values[static_cast<size_t>(i)] = constant;
            } else if (i > 0) {
                values[static_cast<size_t>(i)] = values[static_cast<size_t>(i) - 1];
            }
        }
    }
}

} // namespace

std::unique_ptr<TRecord> RandomSeries(std::mt19937& random, int length, int offset, bool rough) {
    std::vector<double> values(static_cast<size_t>(length));
    for (double& value : values) {
        value = RandomWidth(random);
    }
    if (rough) {
        Roughen(random, values);
    }
    auto record = MakeSeries(offset, values);
    std::uniform_int_distribution<int> coin(0, 3);
    if (coin(random) == 0) {
        record->Chrono = true;
        std::uniform_int_distribution<int> signature(0, 100);
        for (int i = 0; i < length; ++i) {
            record->Signatures.Set(i, signature(random) < 70 ? 0 : signature(random));
        }
    }
    if (coin(random) == 0 && length > 2) {
        std::uniform_int_distribution<int> ring(0, length - 1);
        const int a = ring(random);
        const int b = ring(random);
        record->UseValidRingsOnly = true;
        record->FirstValidRing = std::min(a, b);
        record->LastValidRing = std::max(a, b);
    }
    return record;
}

} // namespace statx_test
