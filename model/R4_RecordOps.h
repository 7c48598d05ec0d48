#pragma once

#include "analysis/R4_Statx.h"

#include <QString>
#include <QStringList>
#include <vector>

class TGroup;
class TProject;
class TRecord;

/// The group, record and role commands of the record list, without the window: each checks
/// its guards (showing the guard's message and leaving the project unchanged when refused),
/// asks its questions through the common dialogs, changes the project, sets Modified where
/// the command does and rebuilds the mean values it affects. A command returns true when it
/// changed the project, so that the window rebuilds its tree and the main window refreshes.

/// What the user clicked last in the record list: a group node, or a record (a plain record
/// or a group's mean value). The active group is the clicked group or the record's owner.
struct TFocus {
    TGroup* Group = nullptr;
    TRecord* Record = nullptr;
};

enum class TMove { Up, Down, Top, Bottom };

/// Sort keys by their number in the sort dialog.
enum class TSortKey {
    Length = 1,
    EndYear = 2,
    StartYear = 3,
    Keycode = 4,
    Species = 5,
    Location = 6,
    Checkmark = 7,
    Quality = 8,
    FilterId = 9,
};

enum class TSortScope { AllGroups, CurrentGroup, MeanValues };

// Guards. Each shows its message when the active group bars the change and returns false.
/// G-fixed: the active group (or, when given, that group) is Fixed.
bool GuardNotFixed(const TProject& project, const TGroup* group = nullptr);
/// G-locked: the active group (or, when given, that group) is Locked.
bool GuardNotLocked(const TProject& project, const TGroup* group = nullptr);
/// The group a focus makes active: the focused group, or the focused record's owner.
TGroup* FocusGroup(const TFocus& focus);
/// True for a record that is a member of a group (not a group's mean value).
bool IsPlainRecord(const TRecord* record);

// Groups.
/// A new group in the project's list (top level with IsChrono, or below parent without); it
/// becomes active. Refused (nullptr) under a locked or fixed parent.
TGroup* CreateGroup(TProject& project, TGroup* parent);
/// Undoes CreateGroup after the group dialog was cancelled.
void DiscardNewGroup(TProject& project, TGroup* group, TGroup* previousActive);
/// Asks, then deletes the group with its subgroups and records.
bool DeleteGroupCommand(TProject& project, TGroup* group);
/// Asks, then deletes every selected group with its tree.
bool DeleteSelectedGroups(TProject& project);
/// The groups the select-group dialog offers as the new parent of `moved` (or, for records,
/// every group when moved is nullptr): never moved itself nor a group below it.
std::vector<TGroup*> TargetGroups(const TProject& project, const TGroup* moved);
/// Asks, then makes target the parent of the group; rebuilds both trees' mean values.
bool MoveGroupToGroup(TProject& project, TGroup* group, TGroup* target, int nodeCount);
bool ToggleChrono(TProject& project, TGroup* group);
bool ToggleVisible(TProject& project, TGroup* group);
bool ToggleFixed(TProject& project, TGroup* group);
bool ToggleLocked(TProject& project, TGroup* group);
bool ToggleShowMeanOnly(TProject& project, TGroup* group);
/// Checkmark all / Delete all checkmarks.
bool SetGroupChecks(TProject& project, TGroup* group, bool checked);
bool MakeGroupParent(TProject& project, TGroup* group);
bool MoveGroup(TProject& project, TGroup* group, TMove move);
bool SelectGroupRecords(TProject& project, TGroup* group);
/// The lock command: reports differences and locks or unlocks every selected group.
bool LockSelectedGroups(TProject& project);
/// Sets Visible or Expanded of every selected group, or toggles its type or mean-only flag.
bool SetSelectedGroupsVisible(TProject& project, bool visible);
bool SetSelectedGroupsExpanded(TProject& project, bool expanded);
bool ToggleSelectedGroupTypes(TProject& project);
bool ToggleSelectedGroupsMeanOnly(TProject& project);

// Records.
/// Asks, then deletes every selected record of groups that are neither fixed nor locked.
bool DeleteSelectedRecords(TProject& project, int nodeCount);
/// Asks, then moves every selected record into target; rebuilds the mean values of the old
/// and new trees.
bool MoveRecordsToGroup(TProject& project, TGroup* target, int nodeCount);
bool MoveRecord(TProject& project, TRecord* record, TMove move);
bool ToggleRecordLocked(TProject& project, TRecord* record);
bool RenameRecord(TProject& project, TRecord* record, const QString& keycode);
/// Writes an edited copy back into the record and rebuilds its tree's mean values.
bool WriteBackRecord(TProject& project, const TRecord& edited, TRecord* record);
/// The keycode of the temporary record of the multiple header edit.
QString MultipleEditKeycode();
/// Writes the fields of `edited` that differ from `untouched` (the temporary record as it
/// was opened) into every selected record. Header lines "name=value" with a value replace
/// (overwrite) or join (append) the records' lines; empty "name=" lines are never written.
bool ApplyMultipleHeaderEdit(TProject& project, const TRecord& untouched, const TRecord& edited);
/// Rebuilds the mean values after a multiple header edit, also after Cancel.
void FinishMultipleHeaderEdit(TProject& project);

// Mean values.
/// Asks, then appends a plain copy of the mean value to the active group. Returns the new
/// record, nullptr on No.
TRecord* ConvertMeanToRecord(TProject& project, TGroup* group);
bool DeleteMeanValue(TProject& project, TGroup* group);
/// The Mean button: switches the active group's mean value on or off.
bool SwitchActiveMean(TProject& project, bool on);

// Roles and check marks.
bool ReferenceCommand(TProject& project, const TFocus& focus);
bool SampleCommand(TProject& project, const TFocus& focus);
bool SwapRoles(TProject& project);
/// Check (toggle) or Uncheck (clear) the focused object and the other selected records.
bool CheckCommand(TProject& project, const TFocus& focus, bool toggle);
/// The Valid rings button; returns the button's state afterwards.
bool ValidRingsCommand(TProject& project, const TFocus& focus, bool buttonDown);

// Order.
bool SortObjects(TProject& project, TSortKey key, TSortScope scope, bool ascending);

// Dating.
/// The end year shown for a focus: the record's, or a locked group's mean value's.
const TRecord* EndYearRecord(const TFocus& focus);
/// The scroll step of the end-year controls: re-dates the sample so that it ends in endYear
/// (a group's mean value moves its checked members).
bool RedateSample(TProject& project, const TFocus& focus, int endYear);
/// The end year typed into the end-year box as the internal year.
int EndYearFromBox(int typed);

// Comparison cursor.
/// The statistics of the record against the reference as the comparison cursor shows them:
/// for the comparison the record's own check mark is cleared and the mean values of its tree
/// rebuilt without it; both are restored afterwards.
TStatisticsPanel CompareWithReference(TProject& project, TRecord& record);

// Drag and drop.
/// A drop onto the group is allowed: neither locked nor fixed nor a dragged group or below one.
bool CanDropOnto(const TProject& project, const TGroup* target);
/// Moves every selected group below target and every selected record into it.
bool DropOnto(TProject& project, TGroup* target);
