#pragma once

#include <QString>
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
TYear MeanOfYear(const std::vector<const TRecord*>& members, const TGroup& group, int year);

/// Header fields and difference flags of the members, honouring the warning switches.
TMVCharacteristics CollectCharacteristics(const std::vector<const TRecord*>& members);

/// The keycode of a group's mean value: MVKeycode, else prefix + name + suffix.
QString MeanValueKeycode(const TGroup& group);

/// Builds the mean values of the group's child groups (recursively), then the group's own.
/// Returns a build result. A mean value that cannot be built (no members or a gap) is left
/// empty; with disableOnFailure it is also switched off and loses the sample and reference
/// roles. May throw ERangeError when a year's depth exceeds the ring lists' range; the mean
/// value is then left empty.
qint32 BuildGroupMean(TProject& project, TGroup* group, bool disableOnFailure);
/// Builds every mean value of the group's tree (from its root group). Called after any change
/// of members, positions, check marks or values.
qint32 RebuildMeans(TProject& project, TGroup* group, bool disableOnFailure);
/// BuildGroupMean for every group of the project in list order.
void RebuildAllMeans(TProject& project, bool disableOnFailure);

/// Switches a group's mean value on or off (the record list's mean-value button): on rebuilds
/// the tree and, when the build switched it off again, tells the user the members do not
/// overlap; off clears the group's check mark. Returns the group's HasMeanValue afterwards.
bool SwitchMeanValue(TProject& project, TGroup& group, bool on);

/// The warning lines of the group's Differences, after a line of 80 "-", each line ending in
/// CR LF.
QString DifferencesText(const TGroup& group);
