#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class TDendroObject;
class TProgressSink;
class TProject;

/// Another project file read for merging its parts into the current project: its groups and
/// records in a project of their own, and the attributes shown on the "Project info" and
/// "Project settings" pages.
struct TMergeSource {
    TMergeSource();
    ~TMergeSource();
    TMergeSource(const TMergeSource&) = delete;
    TMergeSource& operator=(const TMergeSource&) = delete;

    /// Forgets everything read; the groups and records not merged are freed here.
    void Clear();

    std::unique_ptr<TProject> Project;
    /// The project element's attributes as name=value in name order, without the first; the
    /// password (stored form or plain text) is never listed.
    QStringList InfoLines;
    /// The settings element's attributes as name=value in name order, without the first;
    /// empty when the file has no settings.
    QStringList SettingsLines;
    /// A project file was read.
    bool Read = false;
};

enum class TMergeReadResult {
    Read,
    Locked,        ///< missing, or held open by another copy of the program
    NotProjectFile ///< nothing readable: the source stays empty
};

/// Reads the project file into source (emptied first) while holding the file's lock.
TMergeReadResult ReadMergeSource(const QString& fileName, TMergeSource& source,
                                 TProgressSink* progress = nullptr);

/// What is taken from the other project.
struct TMergeChoice {
    bool Settings = false;
    bool Info = false;
    bool AllData = false;
    /// The ticked groups, records and mean values (without AllData).
    QSet<const TDendroObject*> Ticked;
};

/// Moves the chosen parts of the source into target: the settings, the project information
/// (without its lock and password, which would keep the user from saving the merged work),
/// and all groups and records or the ticked ones. Ticked groups whose parent stays behind (or
/// that have none) hang under the target's active group; a ticked record whose group stays
/// behind joins the active group. "All data" keeps every link as read.
/// Then every mean value of the target is rebuilt and the target is marked modified. What
/// is not merged stays in the source until it is cleared.
void MergeProject(TProject& target, TMergeSource& source, const TMergeChoice& choice);
