/*
 * Builds new records ring by ring from chosen records under one of four rules: a factor series and
 * a combination, which take A and B, and the earlywood or latewood share of A. ConvolvePairs picks
 * the records to use. ConvolveRecord computes one record and stops at the first ring it cannot
 * compute or store. CreateConvolvedRecords adds the results to the project and, after each
 * failure, asks whether to go on.
 */
#include "analysis/R4_Convolve.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "platform/R4_Dialogs.h"

#include <cmath>
#include <optional>

namespace {

constexpr int TextErrorUsingRecord = 33015;
constexpr int TextExclamation = 33016;
constexpr int TextNoEarlyLate = 33017;
constexpr int TextContinueOthers = 33018;
constexpr int TextOutOfRange = 33019;

const QString LineEnd = QStringLiteral("\r\n");

/// A width that divides: 0 counts as 1.
double Divisor(double width) {
    // Avoids division by zero: in Combine, widths of 0 and 4 give the ratio 1/4.
    return width == 0 ? 1 : width;
}

/// One ring of a new record: its value and its partial-width ratio.
struct TRing {
    double Value = 0;
    double Ratio = 0;
};

/// The ring j of the new record; empty when A's ring has no ratio for rules 1 and 2.
std::optional<TRing> ConvolveRing(TConvolveRule rule, const TRecord& a, const TRecord* b, int j,
                                  const TConvolveFactors& factors) {
    const double width = a.Values[j];
    switch (rule) {
    case TConvolveRule::FactorSeries: {
        // The factor series is Factor times late over early: widths 2 in A and 3 in B, with
        // weights and factor 1, give 1.5.
        const double early = Divisor(width * factors.EarlyWeight);
        const double late = Divisor(b->Values[j] * factors.LateWeight);
        return TRing{factors.Factor * late / early, 0};
    }
    case TConvolveRule::Earlywood:
    case TConvolveRule::Latewood: {
        const double ratio = a.Ratios[j];
        if (ratio == 0) {
            return std::nullopt;
        }
        // The ratio is earlywood / latewood, so the earlywood is r / (r + 1) of the width.
        const double part =
            rule == TConvolveRule::Earlywood ? width / (1 / ratio + 1) : width / (ratio + 1);
        return TRing{part, 0};
    }
    case TConvolveRule::Combine:
        // Widths 6 and 3 give the value 9 and the ratio 2.
        return TRing{width + b->Values[j], Divisor(width) / Divisor(b->Values[j])};
    }
    return std::nullopt;
}

bool Storable(double value) {
    // Rejects NaN and infinities before the ring list's own range check.
    return std::isfinite(value) && TRingList<double>::Permitted(value);
}

} // namespace

bool UsesListB(TConvolveRule rule) {
    return rule == TConvolveRule::FactorSeries || rule == TConvolveRule::Combine;
}

QString ConvolveKeycode(TConvolveRule rule, const TRecord& a, const TRecord* b) {
    switch (rule) {
    case TConvolveRule::FactorSeries:
        return QStringLiteral("EL Factor [") + a.Keycode + QStringLiteral(" / ") + b->Keycode +
               QLatin1Char(']');
    case TConvolveRule::Earlywood:
        return QStringLiteral("EW ") + a.Keycode;
    case TConvolveRule::Latewood:
        return QStringLiteral("LW ") + a.Keycode;
    case TConvolveRule::Combine:
        return a.Keycode + QStringLiteral(" + ") + b->Keycode;
    }
    return a.Keycode;
}

TConvolveResult ConvolveRecord(TConvolveRule rule, const TRecord& a, const TRecord* b,
                               const TConvolveFactors& factors) {
    TConvolveResult result;
    auto record = std::make_unique<TRecord>();
    record->ReserveRings(a.Length());
    // The result has exactly as many rings as A or no record at all; a failure returns the index
    // of the ring that failed.
    for (int j = 0; j < a.Length(); ++j) {
        const std::optional<TRing> ring = ConvolveRing(rule, a, b, j, factors);
        if (!ring) {
            result.Status = TConvolveStatus::NoRatio;
            result.FailedRing = j;
            return result;
        }
        if (!Storable(ring->Value) || !Storable(ring->Ratio)) {
            result.Status = TConvolveStatus::OutOfRange;
            result.FailedRing = j;
            return result;
        }
        record->AppendRing(ring->Value, ring->Value, QString(), 1, 1, ring->Ratio, 0);
    }
    record->Keycode = ConvolveKeycode(rule, a, b);
    // The new record starts where A starts, whatever rule made it.
    record->Offset = a.Offset;
    if (rule == TConvolveRule::Earlywood) {
        record->Header.append(QStringLiteral("Seriestype=EarlyWood"));
    } else if (rule == TConvolveRule::Latewood) {
        record->Header.append(QStringLiteral("Seriestype=LateWood"));
    }
    result.Record = std::move(record);
    return result;
}

std::vector<TConvolvePair> ConvolvePairs(TConvolveRule rule,
                                         const std::vector<TConvolveEntry>& listA,
                                         const std::vector<TConvolveEntry>& listB) {
    std::vector<TConvolvePair> pairs;
    for (size_t i = 0; i < listA.size(); ++i) {
        if (!listA[i].Checked) {
            continue;
        }
        TRecord* a = listA[i].Record;
        if (!UsesListB(rule)) {
            pairs.push_back({a, nullptr});
            continue;
        }
        // Rules that use B pair records by position; a missing B, or one of a different length,
        // skips A without a message.
        TRecord* b = i < listB.size() ? listB[i].Record : nullptr;
        if (b && b->Length() == a->Length()) {
            pairs.push_back({a, b});
        }
    }
    return pairs;
}

QString ConvolveFailureQuestion(const TRecord& a, TConvolveStatus status) {
    const int reason = status == TConvolveStatus::NoRatio ? TextNoEarlyLate : TextOutOfRange;
    return LoadText(TextErrorUsingRecord) + a.Keycode + LoadText(TextExclamation) + LineEnd +
           LoadText(reason) + LineEnd + LoadText(TextContinueOthers);
}

TConvolveRun CreateConvolvedRecords(TProject& project, TGroup& target, TConvolveRule rule,
                                    const std::vector<TConvolvePair>& pairs,
                                    const TConvolveFactors& factors) {
    TConvolveRun run;
    for (const TConvolvePair& pair : pairs) {
        TConvolveResult result = ConvolveRecord(rule, *pair.A, pair.B, factors);
        if (result.Status != TConvolveStatus::Created) {
            // Any answer other than yes ends the run; records already added stay in the project.
            if (AskYesNo(ConvolveFailureQuestion(*pair.A, result.Status)) != TAnswer::Yes) {
                run.Stopped = true;
                return run;
            }
            continue;
        }
        // The owner is set before the statistics are computed and before the project takes
        // ownership of the record.
        result.Record->Owner = &target;
        UpdateStatistics(*result.Record);
        project.AddRecord(std::move(result.Record));
        ++run.Created;
    }
    return run;
}
