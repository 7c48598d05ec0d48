/*
 * Builds the mean value of each group from its member records and checks such mean values
 * afterwards. A build runs from a group down its tree, children first, because a parent's members
 * include its children's finished mean values. Each group's members are summed year by year into
 * reused per-thread buffers, which are then stored as the mean's rings, or the mean is left
 * without rings when some year has no depth. The same arithmetic is kept one year at a time in
 * MeanOfYear. Around the builds sit gap reporting, switching a mean on or off, the difference
 * warnings, and a leave-one-out check that rates each record against the mean of the others.
 */
#include "analysis/R4_Means.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <algorithm>
#include <climits>

namespace {

// Texts by number.
constexpr int TextWarning = 559;
constexpr int TextError = 560;
constexpr int TextPith = 561;
constexpr int TextWaneyEdgeYears = 562;
constexpr int TextWaneyEdges = 563;
constexpr int TextLocations = 564;
constexpr int TextSpecies = 565;
constexpr int TextNoOverlap = 566;
constexpr int TextGapYear = 30010;
constexpr int TextGapMembers = 30011;

// Every message line here ends in CR LF, and gap lines start with it so they can follow other
// text.
const QString LineEnd = QStringLiteral("\r\n");

/// Shows the hourglass while the outermost of nested builds runs.
class TBusyScope {
public:
    // Level counts the open scopes, so only the outermost one switches the cursor. For example,
    // RebuildAllMeans opens one and each BuildGroupMean inside it opens another: Level goes to 2,
    // and the cursor is set once and cleared once. With SetBusy empty, only the count changes.
    TBusyScope() {
        if (Level++ == 0 && AnalysisMessages().SetBusy) {
            AnalysisMessages().SetBusy(true);
        }
    }
    ~TBusyScope() {
        if (--Level == 0 && AnalysisMessages().SetBusy) {
            AnalysisMessages().SetBusy(false);
        }
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    // Shared by every scope, not per instance, so nested scopes in different calls see the same
    // depth.
    static inline int Level = 0;
};

// Any non-empty text other than "---" counts as a waney edge.
bool HasWaneyEdge(const TRecord& member) {
    return !member.Waldkante.isEmpty() && member.Waldkante != QLatin1String("---");
}

/// Adds a ring information text to a year's text unless the text already holds it.
void AddInfo(QString& info, const QString& text) {
    // The check is by substring, so a text already contained in a longer one in the year's info is
    // not added again.
    if (text.isEmpty() || info.contains(text)) {
        return;
    }
    if (!info.isEmpty()) {
        info += QLatin1Char(' ');
    }
    info += text;
}

/// The sums of all years of a build, one entry per year from the first member year on.
struct TYearSums {
    std::vector<qint64> Depth;
    std::vector<double> Sum;
    std::vector<double> RatioSum;
    std::vector<qint64> Up;
    std::vector<QString> Info;
};

/// The sums of a build, all years zero. The storage is kept from build to build: large
/// buffers allocated anew each time cost more than the sums themselves.
TYearSums& ClearedSums(size_t years) {
    // Thread-local, so builds on different threads do not share buffers. assign keeps the
    // capacity. The reference stays valid only until the next call on this thread, and BuildTree
    // finishes all child builds before a parent asks for its sums, so two builds never hold it at
    // once.
    thread_local TYearSums sums;
    sums.Depth.assign(years, 0);
    sums.Sum.assign(years, 0);
    sums.RatioSum.assign(years, 0);
    sums.Up.assign(years, 0);
    sums.Info.assign(years, QString());
    return sums;
}

/// Adds one ring of a member to the sums of its year.
inline void AddRing(double value, qint32 depth, double ratio, qint32 rising, size_t year,
                    TYearSums& sums) {
    // A member's value counts once per unit of its depth. A child mean of depth 5 weighs five
    // times a single record of depth 1.
    sums.Depth[year] += depth;
    sums.Sum[year] += depth * value;
    sums.RatioSum[year] += ratio;
    sums.Up[year] += rising;
}

/// Adds one member's years to the sums. Members are added in member order, so every year's
/// sums are formed in the same order as MeanOfYear forms them.
void AddMember(const TRecord& member, TYearRange range, int firstYear, const TMeanOptions& options,
               TYearSums& sums) {
    // A ring with the missing-ring value adds nothing to its year: no depth, no value, no ratio,
    // no info.
    const double missing = options.MissingRingValue;
    const double* values = member.Values.data();
    const qint32* depths = member.Depths.data();
    const qint32* increasing = member.Increasing.data();
    const double* ratios = member.Ratios.data();
    // firstRing and lastRing are ring indices of the range. yearOf maps a ring to its sums index.
    // Example: Offset 1900, range.First 1905 and firstYear 1890 give firstRing 5 and yearOf(5) =
    // 1900 + 5 - 1890 = 15.
    const int firstRing = range.First - member.Offset;
    const int lastRing = range.Last - member.Offset;
    const auto yearOf = [&](int ring) {
        return static_cast<size_t>(member.Offset + ring - firstYear);
    };
    int i = firstRing;
    // Rings 0 and 1 add 1 to Up whatever Increasing holds, as the i <= 1 case of MeanOfYear does.
    // This loop ends at ring 1 or at lastRing, whichever comes first.
    for (; i <= lastRing && i <= 1; ++i) { // the first two rings count as rising
        if (values[i] != missing) {
            AddRing(values[i], depths[i], ratios[i], 1, yearOf(i), sums);
        }
    }
    for (; i <= lastRing; ++i) {
        const double value = values[i];
        if (value != missing) {
            // A mask instead of a branch: the directions of ring widths are as good as random.
            const qint32 rising = increasing[i] & -static_cast<qint32>(value > values[i - 1]);
            AddRing(value, depths[i], ratios[i], rising, yearOf(i), sums);
        }
    }
    // Ring texts are joined in a second pass, only when enabled and when the member has any. They
    // are added in member order and only for rings that have a value.
    if (!options.IncludeRingInfo || !member.RingInfos.HasAny()) {
        return;
    }
    for (i = firstRing; i <= lastRing; ++i) {
        const QString& info = member.RingInfos[i];
        if (!info.isEmpty() && values[i] != missing) {
            AddInfo(sums.Info[yearOf(i)], info);
        }
    }
}

/// Fills the mean value from the sums; returns false (leaving it without rings) when a year
/// has no depth.
bool StoreYears(const TYearSums& sums, bool treeMean, TRecord& mean) {
    // Any year with depth 0 is a gap. Members covering 1900–1910 and 1920–1930, for instance,
    // leave 1911–1919 empty. The function returns before any ring is appended.
    const size_t years = sums.Depth.size();
    if (std::find(sums.Depth.begin(), sums.Depth.end(), 0) != sums.Depth.end()) {
        return false;
    }
    mean.ReserveRings(static_cast<int>(years));
    try {
        for (size_t k = 0; k < years; ++k) {
            const double depth = static_cast<double>(sums.Depth[k]);
            const double value = sums.Sum[k] / depth;
            // A tree mean (a group that is not a chrono) stores depth 1 and rising 1 in every
            // ring. A chrono keeps the summed depth and the count of rising members. The ratio sum
            // is divided by the summed depth.
            const qint64 storedDepth = treeMean ? 1 : sums.Depth[k];
            const qint64 storedUp = treeMean ? 1 : sums.Up[k];
            mean.AppendRing(value, value, sums.Info[k], static_cast<qint32>(storedDepth),
                            static_cast<qint32>(storedUp), sums.RatioSum[k] / depth, 0);
        }
    } catch (const ERangeError&) {
        mean.ClearRings();
        throw;
    }
    return true;
}

void ApplyCharacteristics(const TMVCharacteristics& c, TGroup& group, TRecord& mean) {
    // A location or species difference that was flagged replaces the common value with "indet.". A
    // chrono group takes no sapwood, waney edge or pith and keeps only the location and species
    // flags. Other groups take every field and flag.
    const QString indet = QStringLiteral("indet.");
    mean.Location = (c.Differences & DifferenceLocation) ? indet : c.Location;
    mean.Species = (c.Differences & DifferenceSpecies) ? indet : c.Species;
    if (group.IsChrono) {
        mean.SapWood = 0;
        mean.Waldkante.clear();
        mean.Pith = false;
        group.Differences = c.Differences & (DifferenceLocation | DifferenceSpecies);
    } else {
        mean.SapWood = c.SapWood;
        mean.Waldkante = c.Waldkante;
        mean.Pith = c.Pith;
        group.Differences = c.Differences;
    }
}

/// Builds the group's own mean value from its members (child means already built).
qint32 BuildOwnMean(const TProject& project, TGroup& group, const TMeanOptions& options) {
    TRecord& mean = *group.MeanValue;
    mean.ResetMeanValue();
    mean.Chrono = false;
    const std::vector<const TRecord*> members = CollectMembers(project, &group);
    // These bounds lie outside any year, and end is one past the last year. When no member has a
    // non-empty range, first stays above end and the result is MeanResultNoMembers. The keycode
    // and the characteristics are still applied before that return.
    int first = 500000;
    int end = -500000;
    for (const TRecord* member : members) {
        const TYearRange range = EffectiveRange(*member);
        if (!range.IsEmpty()) {
            first = std::min(first, range.First);
            end = std::max(end, range.Last + 1);
        }
    }
    mean.Keycode = MeanValueKeycode(group, options);
    ApplyCharacteristics(CollectCharacteristics(members, options), group, mean);
    if (first > end) {
        return MeanResultNoMembers;
    }
    // One entry per year. Members from 1900 to 1950 give first 1900 and end 1951, which is 51
    // entries.
    TYearSums& sums = ClearedSums(static_cast<size_t>(end - first));
    for (const TRecord* member : members) {
        const TYearRange range = EffectiveRange(*member);
        if (!range.IsEmpty()) {
            AddMember(*member, range, first, options, sums);
        }
    }
    // The Offset is set only after a successful store. A positive result is the number of years
    // built.
    if (!StoreYears(sums, !group.IsChrono, mean)) {
        return MeanResultGap;
    }
    mean.Offset = first;
    mean.Chrono = UpdateSignatures(mean, options.SignatureMinDepth);
    return end - first;
}

void SwitchOff(TProject& project, TGroup& group) {
    // A mean that is switched off loses the sample and reference roles first, so neither is left
    // pointing at it.
    if (project.Sample == group.MeanValue.get()) {
        project.ResetSample();
    }
    if (project.Reference == group.MeanValue.get()) {
        project.ResetReference();
    }
    group.HasMeanValue = false;
    group.Checked = false;
}

qint32 BuildTree(TProject& project, TGroup& group, bool disableOnFailure,
                 const TMeanOptions& options, size_t level) {
    // A parent chain read from a damaged file may be circular: no tree is deeper than the
    // number of groups.
    if (level > project.Groups.size()) {
        return MeanResultNoMeanValue;
    }
    // Children are built before the group itself so that CollectMembers finds their finished
    // means. The results of child builds are ignored. A group listed as its own parent is skipped.
    for (size_t i = 0; i < project.Groups.size(); ++i) {
        TGroup* child = project.Groups[i].get();
        if (child->Parent == &group && child != &group) {
            BuildTree(project, *child, disableOnFailure, options, level + 1);
        }
    }
    // The children are still built when this group's own mean is switched off.
    if (!group.HasMeanValue) {
        return MeanResultNoMeanValue;
    }
    const qint32 result = BuildOwnMean(project, group, options);
    // A child switched off here is left out of its parent's members, because CollectMembers
    // requires HasMeanValue and Checked, and the parent is built after it.
    if (disableOnFailure && (result == MeanResultNoMembers || result == MeanResultGap)) {
        SwitchOff(project, group);
    }
    return result;
}

} // namespace

TMeanOptions MeanOptionsFromSettings() {
    const TSettings& settings = Settings();
    return {.MissingRingValue = settings.MissingRingValue,
            .IncludeRingInfo = settings.IncludeRingInfoToMean,
            .KeycodePrefix = settings.MeanValuePrefix,
            .KeycodeSuffix = settings.MeanValueSuffix,
            .WarnPith = settings.Warning_Pith,
            .WarnLocation = settings.Warning_Location,
            .WarnSpecies = settings.Warning_Species,
            .WarnWaneyEdgeYear = settings.Warning_WKY,
            .WarnWaneyEdgeText = settings.Warning_WKT,
            .SignatureMinDepth = settings.StatisticsWeiserMinBel};
}

TAnalysisMessages& AnalysisMessages() {
    // Created on first use and shared by every caller. Its hooks stay empty until a window fills
    // them in.
    static TAnalysisMessages messages;
    return messages;
}

void ShowAnalysisMessage(const QString& text) {
    if (AnalysisMessages().ShowMessage) {
        AnalysisMessages().ShowMessage(text);
    }
}

TYearRange EffectiveRange(const TRecord& member) {
    int firstRing = 0;
    // A record without rings gives lastRing -1 and an empty range. Valid-ring limits apply only to
    // records that are not mean values, and they are clamped to the rings. Example: Offset 1800,
    // 100 rings and valid rings 10..80 give 1810..1880.
    int lastRing = member.Length() - 1;
    if (member.UseValidRingsOnly && !member.IsMeanValue) {
        firstRing = std::max(firstRing, member.FirstValidRing);
        lastRing = std::min(lastRing, member.LastValidRing);
    }
    return {member.Offset + firstRing, member.Offset + lastRing};
}

std::vector<const TRecord*> CollectMembers(const TProject& project, const TGroup* group) {
    std::vector<const TRecord*> members;
    for (const auto& record : project.Records) {
        // Only records owned directly by the group count. Records of child groups enter only
        // through their group's mean value below.
        if (record->Owner == group && record->Checked) {
            members.push_back(record.get());
        }
    }
    for (const auto& child : project.Groups) {
        if (child->Parent == group && child.get() != group && child->HasMeanValue &&
            child->Checked) {
            members.push_back(child->MeanValue.get());
        }
    }
    return members;
}

// A member takes part only when its effective range contains the year and its ring there is not
// missing. With no such member, depth stays 0 and only Info and Outside are set on the default
// result.
TYear MeanOfYear(const std::vector<const TRecord*>& members, const TGroup& group, int year,
                 const TMeanOptions& options) {
    const double missing = options.MissingRingValue;
    qint64 depth = 0;
    double sum = 0;
    double ratioSum = 0;
    qint64 up = 0;
    QString info;
    for (const TRecord* member : members) {
        if (!EffectiveRange(*member).Contains(year)) {
            continue;
        }
        const int i = year - member->Offset;
        const double value = member->Values[i];
        if (value == missing) {
            continue;
        }
        const qint32 memberDepth = member->Depths[i];
        depth += memberDepth;
        sum += memberDepth * value;
        ratioSum += member->Ratios[i];
        if (options.IncludeRingInfo) {
            AddInfo(info, member->RingInfos[i]);
        }
        // Rings 0 and 1 always count as rising. Later rings add their Increasing entry when they
        // exceed the previous ring.
        if (i <= 1) {
            up += 1;
        } else if (value > member->Values[i - 1]) {
            up += member->Increasing[i];
        }
    }
    TYear result;
    if (depth > 0) {
        result.Value = sum / static_cast<double>(depth);
        result.Ratio = ratioSum / static_cast<double>(depth);
        result.Depth = group.IsChrono ? static_cast<qint32>(depth) : 1;
        result.Increasing = group.IsChrono ? static_cast<qint32>(up) : 1;
    }
    result.Info = info;
    result.Outside = false;
    return result;
}

TMVCharacteristics CollectCharacteristics(const std::vector<const TRecord*>& members,
                                          const TMeanOptions& options) {
    TMVCharacteristics c;
    // Without members, every field keeps its default and no flag is set.
    if (members.empty()) {
        return c;
    }
    c.Location = members.front()->Location;
    c.Species = members.front()->Species;
    const TRecord* firstPith = nullptr;
    const TRecord* firstWaneyEdge = nullptr;
    for (const TRecord* member : members) {
        if (member->Location != c.Location && options.WarnLocation) {
            c.Differences |= DifferenceLocation;
        }
        if (member->Species != c.Species && options.WarnSpecies) {
            c.Differences |= DifferenceSpecies;
        }
        // SapWood starts at 0, so a negative count is never taken. The warning switches gate only
        // the flags: Pith, SapWood and Waldkante are collected either way.
        c.SapWood = std::max(c.SapWood, member->SapWood);
        if (member->Pith) {
            c.Pith = true;
            if (!firstPith) {
                firstPith = member;
            } else if (member->Offset != firstPith->Offset && options.WarnPith) {
                c.Differences |= DifferencePith;
            }
        }
        if (!HasWaneyEdge(*member)) {
            continue;
        }
        if (!firstWaneyEdge) {
            firstWaneyEdge = member;
            c.Waldkante = member->Waldkante;
            continue;
        }
        // Each later waney-edge member is compared with the first one, by end year and by text.
        if (member->EndYear() != firstWaneyEdge->EndYear() && options.WarnWaneyEdgeYear) {
            c.Differences |= DifferenceWaneyEdgeYear;
        }
        if (member->Waldkante != firstWaneyEdge->Waldkante && options.WarnWaneyEdgeText) {
            c.Differences |= DifferenceWaneyEdgeText;
        }
    }
    return c;
}

QString MeanValueKeycode(const TGroup& group, const TMeanOptions& options) {
    if (!group.MVKeycode.isEmpty()) {
        return group.MVKeycode;
    }
    // With the default options, a group named "A" gets "Mean Value A".
    return options.KeycodePrefix + group.Name + options.KeycodeSuffix;
}

qint32 BuildGroupMean(TProject& project, TGroup* group, bool disableOnFailure,
                      const TMeanOptions& options) {
    // A null group returns without showing the busy cursor. The scope is held for the whole tree,
    // so the cursor is set once per tree.
    if (!group) {
        return MeanResultNoMeanValue;
    }
    TBusyScope busy;
    return BuildTree(project, *group, disableOnFailure, options, 0);
}

qint32 RebuildMeans(TProject& project, TGroup* group, bool disableOnFailure,
                    const TMeanOptions& options) {
    return BuildGroupMean(project, RootGroup(group), disableOnFailure, options);
}

void RebuildAllMeans(TProject& project, bool disableOnFailure, const TMeanOptions& options) {
    TBusyScope busy;
    // Each group starts its own build, so a group's subtree is built again under every one of its
    // ancestors. The nested busy scopes keep the cursor on for the whole loop.
    for (size_t i = 0; i < project.Groups.size(); ++i) {
        BuildGroupMean(project, project.Groups[i].get(), disableOnFailure, options);
    }
}

TMeanGap FindMeanGap(const TProject& project, const TGroup& group, const TMeanOptions& options) {
    const std::vector<const TRecord*> members = CollectMembers(project, &group);
    const double missing = options.MissingRingValue;
    // last is inclusive here, unlike end in BuildOwnMean. With no non-empty member range, first
    // stays above last and no gap is reported.
    int first = INT_MAX;
    int last = INT_MIN;
    for (const TRecord* member : members) {
        const TYearRange range = EffectiveRange(*member);
        if (!range.IsEmpty()) {
            first = std::min(first, range.First);
            last = std::max(last, range.Last);
        }
    }
    TMeanGap gap;
    if (first > last) {
        return gap;
    }
    // A year counts as covered when at least one member has a ring there that is not missing. The
    // first uncovered year is the gap.
    std::vector<bool> hasValue(static_cast<size_t>(last - first + 1), false);
    for (const TRecord* member : members) {
        const TYearRange range = EffectiveRange(*member);
        for (int year = range.First; year <= range.Last; ++year) {
            if (member->Values[year - member->Offset] != missing) {
                hasValue[static_cast<size_t>(year - first)] = true;
            }
        }
    }
    const auto empty = std::find(hasValue.begin(), hasValue.end(), false);
    if (empty == hasValue.end()) {
        return gap;
    }
    gap.Found = true;
    gap.Year = first + static_cast<int>(empty - hasValue.begin());
    // The listed members are those whose range spans the gap year, so their rings there must all
    // be missing. A gap that falls between members' ranges lists none.
    for (const TRecord* member : members) {
        if (EffectiveRange(*member).Contains(gap.Year)) {
            gap.Members.append(member->Keycode);
        }
    }
    return gap;
}

namespace {

/// The lines that name the year of a gap and the members whose missing rings leave it empty.
QString GapText(const TMeanGap& gap) {
    // The year is shown through DisplayYear, while gap.Year stays on the internal axis.
    if (!gap.Found) {
        return QString();
    }
    QString text = LineEnd + LoadText(TextGapYear) + QString::number(DisplayYear(gap.Year));
    if (!gap.Members.isEmpty()) {
        text += LineEnd + LoadText(TextGapMembers) + gap.Members.join(QStringLiteral(", "));
    }
    return text;
}

} // namespace

bool SwitchMeanValue(TProject& project, TGroup& group, bool on, const TMeanOptions& options) {
    // The roles are cleared and VShift reset on both switching on and off.
    if (project.Sample == group.MeanValue.get()) {
        project.ResetSample();
    }
    if (project.Reference == group.MeanValue.get()) {
        project.ResetReference();
    }
    group.HasMeanValue = on;
    group.MeanValue->VShift = 0;
    if (!on) {
        group.Checked = false;
        return false;
    }
    // The rebuild switches off a mean that fails, so HasMeanValue being false here means no
    // members or a gap. The gap is searched after that build.
    RebuildMeans(project, &group, true, options);
    if (!group.HasMeanValue) {
        ShowAnalysisMessage(group.Name + LineEnd + DashSeparator() + LineEnd +
                            LoadText(TextNoOverlap) +
                            GapText(FindMeanGap(project, group, options)));
    }
    return group.HasMeanValue;
}

QString DifferencesText(const TGroup& group) {
    struct TFlagText {
        quint32 Flag;
        int Kind;
        int Text;
    };
    // The table order sets the order of the lines. Pith, location and species read as warnings,
    // the two waney-edge flags as errors. The separator line is written even when no flag is set.
    static constexpr TFlagText flagTexts[] = {
        {DifferencePith, TextWarning, TextPith},
        {DifferenceLocation, TextWarning, TextLocations},
        {DifferenceSpecies, TextWarning, TextSpecies},
        {DifferenceWaneyEdgeYear, TextError, TextWaneyEdgeYears},
        {DifferenceWaneyEdgeText, TextError, TextWaneyEdges},
    };
    QString text = DashSeparator() + LineEnd;
    for (const TFlagText& entry : flagTexts) {
        if (group.Differences & entry.Flag) {
            text += LoadText(entry.Kind) + LoadText(entry.Text) + LineEnd;
        }
    }
    return text;
}

TLeaveOneOutResult LeaveOneOutCompare(TProject& project, TRecord& record, const TRecord& reference,
                                      const TMeanOptions& options, const TCompareOptions& compare) {
    // The destructor runs on every exit, including an exception from ComparePair. It restores the
    // check mark and rebuilds the tree without switching anything off. ERangeError is caught
    // inside it so that no exception leaves a destructor.
    struct TRestore {
        TProject& Project;
        TRecord& Record;
        bool Checked;
        const TMeanOptions& Options;
        ~TRestore() {
            Record.Checked = Checked;
            try {
                RebuildMeans(Project, Record.Owner, false, Options);
            } catch (const ERangeError&) {
                // The build left that mean value empty; nothing else to restore.
            }
        }
    } restore{project, record, record.Checked, options};
    record.Checked = false;
    // Only the owner's tree is rebuilt, without the record, so a reference that is that owner's
    // mean no longer contains it. A record without an owner builds nothing, because BuildGroupMean
    // returns on a null group.
    BuildGroupMean(project, record.Owner, false, options);
    // The slot statistic is not wanted: DI1 is the one that needs no regression.
    const TPairComparison pair =
        ComparePair(SeriesView(record), SeriesView(reference), compare, TSlotTest::DI1);
    return {pair.TTest, pair.Gleichlauf};
}

TGroupMeanCheck CheckGroupMean(TProject& project, TGroup& group, const TMeanOptions& options,
                               const TCompareOptions& compare) {
    TGroupMeanCheck check;
    if (!group.HasMeanValue) {
        return check;
    }
    // Only the group's own checked records are rated, not child means. The list is taken before
    // the loop, because each comparison unchecks and rechecks one member.
    std::vector<TRecord*> members;
    for (const auto& record : project.Records) {
        if (record->Owner == &group && record->Checked) {
            members.push_back(record.get());
        }
    }
    for (TRecord* member : members) {
        const TLeaveOneOutResult compared =
            LeaveOneOutCompare(project, *member, *group.MeanValue, options, compare);
        TRecordResult result;
        result.Record = member;
        result.NotComputable = compared.TTest.Invalid;
        if (!result.NotComputable) {
            result.TBP = static_cast<float>(compared.TTest.TBP);
            result.THO = static_cast<float>(compared.TTest.THO);
            result.Gleichlauf = static_cast<float>(compared.Gleichlauf.Gleichlauf);
        }
        check.Results.push_back(result);
        // A result that is not computable adds 0 but still counts in the divisor. TBP values 5 and
        // 7 plus one such result give a mean of 12 / 3 = 4.
        check.MeanTBP += result.TBP;
        check.MeanTHO += result.THO;
        check.MeanGleichlauf += result.Gleichlauf;
    }
    if (!check.Results.empty()) {
        const double count = static_cast<double>(check.Results.size());
        check.MeanTBP /= count;
        check.MeanTHO /= count;
        check.MeanGleichlauf /= count;
    }
    // The faces are set only after the means are known, because each face is relative to them.
    for (TRecordResult& result : check.Results) {
        result.Face = RatingFace(result, check);
    }
    return check;
}

int RatingFace(const TRecordResult& result, const TGroupMeanCheck& check) {
    if (result.NotComputable) {
        return FaceNotComputable;
    }
    const auto term = [](double value, double mean) {
        // Example: TBP 6 against a mean of 4 gives 150, THO 4 against 5 gives 80, and GL 60
        // against 60 gives 100, so q is 330 and the face is good. A q of exactly 240 is only fair,
        // and exactly 180 is poor.
        return mean == 0 ? 100 : value / mean * 100;
    };
    const double q = term(result.TBP, check.MeanTBP) + term(result.THO, check.MeanTHO) +
                     term(result.Gleichlauf, check.MeanGleichlauf);
    return q > 240 ? FaceGood : q > 180 ? FaceFair : FacePoor;
}
