#pragma once

#include "analysis/R4_Statx.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <vector>

class TGroup;
class TProject;
class TRecord;
struct TYear;

/// What the mean-value and filter operations have to tell the user. The windows fill it in
/// at start-up; without a window (r4tool, tests) a message goes nowhere and no cursor changes.
struct TAnalysisMessages {
    /// A modal message; lines are joined with CR LF.
    std::function<void(const QString& text)> ShowMessage;
    /// The hourglass cursor on (true) and off (false) around a long operation.
    std::function<void(bool busy)> SetBusy;
};
TAnalysisMessages& AnalysisMessages();
/// Passes the text to ShowMessage when a window filled it in.
void ShowAnalysisMessage(const QString& text);

/// What the mean-value builds take from the program's settings, passed in so that a build does
/// not depend on them. The defaults are the factory settings.
struct TMeanOptions {
    double MissingRingValue = 0; ///< a member's ring of this value is left out of its year
    bool IncludeRingInfo = true; ///< the members' ring information joins the mean's years
    QString KeycodePrefix = QStringLiteral("Mean Value "); ///< of a keycode from the group name
    QString KeycodeSuffix{};
    // Which differences between the members are noted in the group's Differences.
    bool WarnPith = true;
    bool WarnLocation = true;
    bool WarnSpecies = true;
    bool WarnWaneyEdgeYear = true;
    bool WarnWaneyEdgeText = true;
    int SignatureMinDepth = 4; ///< a year's signature counts from this sample depth on

    bool operator==(const TMeanOptions&) const = default;
};
/// The mean-value options of the program's settings, for the windows, the record commands and
/// r4tool.
TMeanOptions MeanOptionsFromSettings();

/// Results of BuildGroupMean below 1; a positive result is the number of years built.
enum : qint32 {
    MeanResultNoMeanValue = -2, ///< the group's mean value is switched off
    MeanResultGap = -1,         ///< some year between the first and last member year is empty
    MeanResultNoMembers = 0,
};

/// Flags of TGroup::Differences: which members of a mean value disagree.
enum : quint32 {
    DifferencePith = 1,
    DifferenceLocation = 2,
    DifferenceSpecies = 4,
    DifferenceWaneyEdgeYear = 8,
    DifferenceWaneyEdgeText = 16,
};

/// The header information a mean value takes over from its members.
struct TMVCharacteristics {
    qint32 SapWood = 0; ///< the largest positive sapwood count of the members
    QString Waldkante;  ///< the waney edge of the first member that has one
    bool Pith = false;  ///< some member has the pith
    QString Species;    ///< of the first member
    QString Location;   ///< of the first member
    quint8 Differences = 0;
};

/// The years of a record that take part in mean values: the valid-ring range when the record
/// uses it (limited to its rings), else all rings; always all rings for a group's mean value.
/// Empty (First > Last) for a record without rings.
struct TYearRange {
    int First = 0;
    int Last = -1;
    bool Contains(int year) const { return year >= First && year <= Last; }
    bool IsEmpty() const { return First > Last; }
};
TYearRange EffectiveRange(const TRecord& member);

/// The members of a group's mean value in member order: the group's checked records in the
/// project's record order, then the mean values of its checked direct child groups that have
/// one, in group order. A grandchild's mean value counts only through its parent's mean value.
std::vector<const TRecord*> CollectMembers(const TProject& project, const TGroup* group);

/// The mean of one year over the members (the literal rule, one year at a time; the build
/// computes all years at once with the same arithmetic). Depth 0 when no member has a value.
TYear MeanOfYear(const std::vector<const TRecord*>& members, const TGroup& group, int year,
                 const TMeanOptions& options);

/// Header fields and difference flags of the members, honouring the warning switches.
TMVCharacteristics CollectCharacteristics(const std::vector<const TRecord*>& members,
                                          const TMeanOptions& options);

/// The keycode of a group's mean value: MVKeycode, else prefix + name + suffix.
QString MeanValueKeycode(const TGroup& group, const TMeanOptions& options);

/// Builds the mean values of the group's child groups (recursively), then the group's own.
/// Returns a build result. A mean value that cannot be built (no members or a gap) is left
/// empty; with disableOnFailure it is also switched off and loses the sample and reference
/// roles. May throw ERangeError when a year's depth exceeds the ring lists' range; the mean
/// value is then left empty.
qint32 BuildGroupMean(TProject& project, TGroup* group, bool disableOnFailure,
                      const TMeanOptions& options);
/// Builds every mean value of the group's tree (from its root group). Called after any change
/// of members, positions, check marks or values.
qint32 RebuildMeans(TProject& project, TGroup* group, bool disableOnFailure,
                    const TMeanOptions& options);
/// BuildGroupMean for every group of the project in list order.
void RebuildAllMeans(TProject& project, bool disableOnFailure, const TMeanOptions& options);

/// The first year that keeps a group's mean value from being built: no member has a value
/// there. Members lists the members whose years include it, so their rings there are missing
/// rings; it is empty when no member reaches the year.
struct TMeanGap {
    bool Found = false;
    int Year = 0; ///< internal year axis
    QStringList Members;
};
TMeanGap FindMeanGap(const TProject& project, const TGroup& group, const TMeanOptions& options);

/// Switches a group's mean value on or off (the record list's mean-value button): on rebuilds
/// the tree and, when the build switched it off again, tells the user the members do not
/// overlap, with the year and the members of the gap; off clears the group's check mark. Returns
/// the group's HasMeanValue afterwards.
bool SwitchMeanValue(TProject& project, TGroup& group, bool on, const TMeanOptions& options);

/// The warning lines of the group's Differences, after a line of 80 "-", each line ending in
/// CR LF.
QString DifferencesText(const TGroup& group);

/// The comparison of a record with a reference while the record is left out of its own
/// group's mean value (so that a mean value as reference does not contain the record).
struct TLeaveOneOutResult {
    TTTestResult TTest;
    TGleichlaufResult Gleichlauf;
};
/// Unchecks the record, builds its group's mean value without it, compares with the comparison
/// options (as CalcTTest and CalcGleichlauf compare with the settings' ones), and restores the
/// check mark and the mean values of the tree (also when the comparison throws). Builds do not
/// switch mean values off.
TLeaveOneOutResult LeaveOneOutCompare(TProject& project, TRecord& record, const TRecord& reference,
                                      const TMeanOptions& options, const TCompareOptions& compare);

/// Rating faces of the check of a group's mean value.
enum : int { FaceGood = 0, FaceFair = 1, FacePoor = 2, FaceNotComputable = 3 };

/// One checked record of a group rated against the mean value of the others.
struct TRecordResult {
    TRecord* Record = nullptr;
    float TBP = 0;
    float THO = 0;
    float Gleichlauf = 0;
    bool NotComputable = false; ///< the t-test had too few common years
    int Face = FaceNotComputable;
};

/// The check of a group's mean value: one result per checked record of the group (record
/// order) and the means of the three values over all results (0 without results).
struct TGroupMeanCheck {
    std::vector<TRecordResult> Results;
    double MeanTBP = 0;
    double MeanTHO = 0;
    double MeanGleichlauf = 0;
};
/// Empty when the group has no mean value.
TGroupMeanCheck CheckGroupMean(TProject& project, TGroup& group, const TMeanOptions& options,
                               const TCompareOptions& compare);
/// q = TBP / mean TBP × 100 + THO / mean THO × 100 + GL / mean GL × 100: good above 240, fair
/// above 180, else poor. A term whose mean is 0 counts 100, as if the value were the mean.
int RatingFace(const TRecordResult& result, const TGroupMeanCheck& check);
