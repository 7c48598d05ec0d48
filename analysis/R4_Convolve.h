#pragma once

// Series calculations: new records derived from records measured in earlywood and latewood
// parts (a ring's total width and the ratio of its two parts) or from an earlywood and a
// latewood record.

#include <QString>
#include <memory>
#include <vector>

class TGroup;
class TProject;
class TRecord;

/// The calculation rules, in the order the assistant lists them.
enum class TConvolveRule : int {
    FactorSeries = 0, ///< weighted factor of an earlywood (A) and a latewood (B) record
    Earlywood = 1,    ///< the earlywood part of each ring of A
    Latewood = 2,     ///< the latewood part of each ring of A
    Combine = 3,      ///< the sum of an earlywood (A) and a latewood (B) record
};
constexpr int ConvolveRuleCount = 4;

/// The rule takes a second record from list B.
bool UsesListB(TConvolveRule rule);

/// The weights and the factor of the factor series.
struct TConvolveFactors {
    double EarlyWeight = 1; ///< wE, 1 .. 100
    double LateWeight = 1;  ///< wL, 1 .. 100
    double Factor = 100;    ///< F, at least 1
};

/// The keycode of the record a rule makes from A (and B for the rules that use list B).
QString ConvolveKeycode(TConvolveRule rule, const TRecord& a, const TRecord* b);

enum class TConvolveStatus {
    Created,
    /// Earlywood or latewood from a ring without partial-width ratio (ratio 0).
    NoRatio,
    /// A value or ratio the rule computes lies outside 0..100000 (a factor over a tiny
    /// earlywood width, a sum of two very wide rings).
    OutOfRange,
};

struct TConvolveResult {
    TConvolveStatus Status = TConvolveStatus::Created;
    /// The new record (Created only): rings, keycode, offset and header set, no owner.
    std::unique_ptr<TRecord> Record;
    /// The ring (from 0) at which the rule failed; -1 when it did not.
    int FailedRing = -1;
};

/// Applies the rule ring by ring to A (and B, which then has A's length). Every ring of the
/// result has depth 1, one series increasing, no ring information and signature 0, and its
/// raw value equal to its value. Zero widths in rules 0 and 3 count as 1, so nothing is
/// divided by zero.
TConvolveResult ConvolveRecord(TConvolveRule rule, const TRecord& a, const TRecord* b,
                               const TConvolveFactors& factors);

/// A record of list A with its partner of list B (null for the rules without list B).
struct TConvolvePair {
    TRecord* A = nullptr;
    TRecord* B = nullptr;
};

/// One entry of a record list of the assistant, in list order.
struct TConvolveEntry {
    TRecord* Record = nullptr;
    bool Checked = false;
};

/// The pairs a rule works on: every checked entry of list A in list order, each with the
/// entry of list B at the same place in its list, whether that one is checked or not. For
/// the rules that use list B, an entry of A without such a partner, or whose partner differs
/// in length, is left out.
std::vector<TConvolvePair> ConvolvePairs(TConvolveRule rule,
                                         const std::vector<TConvolveEntry>& listA,
                                         const std::vector<TConvolveEntry>& listB);

/// The question when a record cannot give its new record: it names A's keycode and the
/// reason, and asks whether to go on with the other records.
QString ConvolveFailureQuestion(const TRecord& a, TConvolveStatus status);

/// How a run of the assistant ended.
struct TConvolveRun {
    int Created = 0;
    /// The user answered No to a failure question: the records after it were not made.
    bool Stopped = false;
};

/// Makes the new record of every pair in order and appends it to the project's records,
/// owned by target (unchecked, default colour, A's first year). A pair that fails adds
/// nothing and asks ConvolveFailureQuestion (Yes goes on, No stops).
TConvolveRun CreateConvolvedRecords(TProject& project, TGroup& target, TConvolveRule rule,
                                    const std::vector<TConvolvePair>& pairs,
                                    const TConvolveFactors& factors);
