#pragma once

#include "model/R4_ProgramSetting.h"
#include "model/R4_RingInfos.h"
#include "model/R4_RingList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TGroup;
class TProject;

/// Base of records, groups and projects.
class TDendroObject {
public:
    virtual ~TDendroObject();

    bool Selected = false;
    qint32 Quality = 0;
};

/// The filter chosen for a record; the meaning of the parameters belongs to the filters.
struct TFilterSetting {
    qint32 FilterIndex = -1; ///< filter identifier, -1 = no filter
    double FilterS1 = 100;
    double FilterS2 = 100;
    bool FilterB1 = false;
    QString FilterWeight;

    bool operator==(const TFilterSetting&) const = default;
};

/// The view of one calendar year of one record (see TRecord::GetYear).
struct TYear {
    double Value = 0;
    qint32 Depth = 0;
    qint32 Increasing = 0;
    double Ratio = 0;
    QString Info;
    bool Outside = true;
    qint32 Index = -1;
};

/// One series of yearly values: a ring-width measurement or a chronology. Value index i
/// belongs to calendar year Offset + i. The seven per-ring lists always have the same length;
/// change their length only through AppendRing, InsertRing, DeleteRing and ClearRings.
class TRecord : public TDendroObject {
public:
    TRecord();
    ~TRecord() override;
    TRecord(const TRecord&) = delete;
    TRecord& operator=(const TRecord&) = delete;

    qint32 Offset = 0;
    qint32 OwnerIndex = 0; ///< owning group's list index, only while a file is read or written
    QString Keycode;
    bool Filter = false;
    TFilterSetting FilterSetting;
    bool Chrono = false;
    TGroup* Owner = nullptr;
    QStringList Header;

    TRingList<double> Values;
    TRingList<double> RawValues;
    TRingInfos RingInfos;
    TRingList<qint32> Depths;
    TRingList<qint32> Increasing;
    TRingList<double> Ratios;
    TRingList<qint32> Signatures;

    double Mean = -1;
    double StdDev = -1;
    double MinValue = 100000;
    double MaxValue = -100000;

    TColor Color = 0;
    bool Checked = false;
    bool Locked = false;
    qint32 VShift = 0;
    bool IsMeanValue = false;
    bool Pith = false;
    qint32 SapWood = 0;
    QString Location;
    QString Species;
    QString Waldkante;
    qint32 FirstValidRing = 0;
    qint32 LastValidRing = 0;
    bool UseValidRingsOnly = false;

    // Transient, never stored.
    qint32 GraphRow = 0;
    qint32 EditSelFirst = -1;
    qint32 EditSelLast = -1;

    int Length() const { return Values.size(); }
    int EndYear() const { return Offset + Length() - 1; }
    void SetOffset(int year) { Offset = year; }
    TYear GetYear(int year) const;
    /// year - Offset when that is a ring of the record, else -1.
    int YearIndex(int year) const;

    /// Appends one ring to all seven lists; throws ERangeError (leaving the record unchanged)
    /// when a number lies outside 0..100000.
    void AppendRing(double value, double rawValue, const QString& info = QString(),
                    qint32 depth = 1, qint32 increasing = 1, double ratio = 0,
                    qint32 signature = 0);
    /// Inserts one ring before index (0..Length) in all seven lists; throws like AppendRing.
    void InsertRing(int index, double value, double rawValue, const QString& info = QString(),
                    qint32 depth = 1, qint32 increasing = 1, double ratio = 0,
                    qint32 signature = 0);
    void DeleteRing(int index);
    void ReserveRings(int count);
    /// Empties all seven lists; header and properties stay.
    void ClearRings();
    /// Empties all seven lists and the keycode, before a group rebuilds its mean value.
    void ResetMeanValue();
};

/// A group of records; groups form a tree through Parent. A group owns its mean value.
class TGroup : public TDendroObject {
public:
    TGroup();
    ~TGroup() override;
    TGroup(const TGroup&) = delete;
    TGroup& operator=(const TGroup&) = delete;

    TGroup* Parent = nullptr;
    qint32 ParentIndex = -1; ///< parent's list index, only while a file is read or written
    quint32 Differences = 0;
    QString Name;
    QString MVKeycode;
    bool Visible = true;
    bool Fixed = false;
    bool Locked = false;
    bool Changed = false;
    bool Checked = false;
    bool IsChrono = true;
    bool Expanded = true;
    bool UseColor = true;
    bool HasMeanValue = false;
    bool ShowMeanOnly = false;
    TColor Color = 0;
    QStringList Description;

    // Transient extents of the group's rectangle in the bar graph.
    qint32 RectLeft = 10000;
    qint32 RectTop = 0;
    qint32 RectRight = 0;
    qint32 RectBottom = 10000;

    /// The group's mean value: owned, Owner is this group, IsMeanValue is true, never in the
    /// project's record list.
    std::unique_ptr<TRecord> MeanValue;
};

/// A project: flat owning lists of groups and records, the dating roles and its own copy of
/// the display settings.
class TProject : public TDendroObject {
public:
    TProject();
    ~TProject() override;
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    TRecord* Reference = nullptr;
    TRecord* Sample = nullptr;
    std::vector<std::unique_ptr<TGroup>> Groups;
    std::vector<std::unique_ptr<TRecord>> Records;
    QString Name;
    QString FileName;
    bool Modified = false;
    bool Locked = false;
    QString Password;
    QString PersID;
    QString CreationDate;
    QString EditDate;
    QStringList Description;
    TProgramSetting Settings;
    TGroup* ActiveGroup = nullptr;

    TGroup* AddGroup(std::unique_ptr<TGroup> group);
    TRecord* AddRecord(std::unique_ptr<TRecord> record);
    int IndexOfGroup(const TGroup* group) const;
    int IndexOfRecord(const TRecord* record) const;
    TGroup* GroupAt(int index) const;
    TRecord* RecordAt(int index) const;

    /// base + " " + n with the smallest n >= 0 that no group of the project bears.
    QString UniqueGroupName(const QString& base) const;
    bool GroupNameExists(const QString& name) const;
    bool KeycodeExists(const QString& keycode) const;

    void DeleteRecord(TRecord* record);
    void DeleteGroup(TGroup* group);
    void DeleteGroupTree(TGroup* group);
    /// Deletes every group and record (before a project file is read into the project).
    void Clear();

    void ResetSample();
    void ResetReference();
    bool HasReferenceAndSample() const { return Reference && Sample; }

    int CountRecords(const TGroup* group) const;
    /// Checked records owned by the group plus checked child groups that have a mean value.
    int CountMembers(const TGroup* group) const;
    void SetCheckedAll(const TGroup* group, bool value);

    void ClearSelection(const TGroup* group = nullptr);
    int CountSelectedRecords(const TGroup* group = nullptr) const;
    int CountSelectedGroups() const;
    /// Selected (or, with all, every) record of each group in group order, then the group's
    /// mean value where it applies. Returns the count; -1 without a list.
    int CollectSelected(std::vector<TRecord*>* list, bool all) const;
};

// Record operations.
void CopyRings(const TRecord& source, TRecord& target);
void CopyProperties(const TRecord& source, TRecord& target);
bool CopyRecord(const TRecord* source, TRecord* target);
/// Mean, standard deviation (divisor n), smallest and largest value of a record's values;
/// -1, -1, 100000 and -100000 for a record without values.
struct TValueStatistics {
    double Mean = -1;
    double StdDev = -1;
    double MinValue = 100000;
    double MaxValue = -100000;
};
TValueStatistics ValueStatistics(const TRecord& record);
/// Stores ValueStatistics in the record.
void UpdateStatistics(TRecord& record);
/// Recomputes the pointer-year signatures, a year's signature counting from a sample depth of
/// minDepth on; returns the record's new Chrono value.
bool UpdateSignatures(TRecord& record, int minDepth);
/// The same with the minimum depth of the setting StatisticsWeiserMinBel.
bool UpdateSignatures(TRecord& record);
TColor RecordColor(const TRecord& record);

/// The value of the first header line "name=..." (case-insensitive), in upper case; with
/// remove, every matching line is deleted.
QString GetHeaderValue(const QString& name, QStringList& header, bool remove = false);
QString GetHeaderValue(const QString& name, const QStringList& header);
void SetHeaderValue(QStringList& header, const QString& name, const QString& value);

// Group operations.
bool CopyGroupProperties(const TGroup* source, TGroup* target);
TGroup* RootGroup(const TRecord* record);
TGroup* RootGroup(TGroup* group);
bool IsDescendantOf(const TGroup* group, const TGroup* ancestor);
bool IsSelectedInTree(const TGroup* group);
bool IsMeanOnlyInTree(const TGroup* group);
/// A new group of the project, not yet in its list, named UniqueGroupName("New group").
std::unique_ptr<TGroup> NewGroup(const TProject& project);

// Years as shown, by the setting UseYearZero (R4_Years.h has the rules with the choice as a
// parameter): without a year zero an internal year <= 0 is shown one lower.
int DisplayYear(int internalYear);
/// The inverse of DisplayYear for a year typed or read as shown.
int InternalYear(int displayedYear);

// The open projects and the current one.
std::vector<std::unique_ptr<TProject>>& OpenProjects();
TProject* CurrentProject();
void SetCurrentProject(TProject* project);
/// Creates the first project at program start when none is open.
void StartModel();
/// Creates a project, adds it to the open list and makes it current.
TProject* NewProject();
/// Takes the project out of the open list and destroys it; another open project becomes
/// current when it was the current one (none when it was the last).
void CloseProject(TProject* project);
QString UniqueProjectName(const QString& base, bool numberOnlyIfTaken);
/// The program's scratch record for filters and copies.
TRecord& ScratchRecord();
/// 80 "-" and 80 "*" characters, the separators of messages and text reports.
QString DashSeparator();
QString StarSeparator();

/// Notifications from the model to windows that hold references into it.
struct TModelHooks {
    /// A record or group is being destroyed (the record clipboard drops it).
    std::function<void(const TDendroObject*)> ObjectDestroyed;
    /// The project's sample or reference was cleared (the synchronisation window drops it).
    std::function<void(TProject*)> RolesCleared;
    /// A new project is about to be created (the synchronisation window drops its reference).
    std::function<void()> ProjectCreating;
};
TModelHooks& ModelHooks();

// Shared operations.
/// The logged-on user's account name; empty when it cannot be read.
QString CurrentUserName();
/// Today's date as the system's short date text.
QString ShortDateText();
/// The FileName of a project that was never saved: "Not saved".
QString NotSavedFileName();
/// The project has a file: FileName is neither empty nor "Not saved".
bool HasFileName(const TProject& project);

/// Sets the project's Password to the stored form of text: a fresh salt and the Argon2id hash
/// in one "$argon2id$..." string; an empty text gives an empty Password. Returns false (and
/// leaves Password unchanged) when the hash cannot be computed.
bool SetPassword(TProject& project, const QString& text);
/// True when text matches the project's password. A Password that is not in the stored form
/// (a plain-text password read from an older project file) matches exactly its own text.
bool PasswordMatches(const TProject& project, const QString& text);
/// The value is a password in the stored form (rather than plain text from an older file).
bool IsStoredPasswordForm(const QString& password);
