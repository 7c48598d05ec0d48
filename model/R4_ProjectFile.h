#pragma once

#include <QString>
#include <QStringView>

class QIODevice;
class TProject;
class TRecord;
class TProgressSink;

/// Results of LoadProject.
enum TLoadResult : int {
    LoadOk = 0,
    LoadNotProjectFile = 1, ///< not a readable project file, or an error while scanning
    LoadNotExclusive = 2,   ///< missing, or open elsewhere (locked)
    LoadAborted = 3,        ///< the user stopped loading
};

/// Writes the project as a project file: sets EditDate to today, then writes a new file
/// beside fileName and renames it over fileName, so that a crash or a full disk leaves the
/// old file complete. Returns 0 when the file was written completely, non-zero otherwise
/// (the old file is then unchanged). Takes no lock; progress may be null.
int SaveProjectFile(TProject& project, const QString& fileName, TProgressSink* progress = nullptr);

/// Saves the project and moves its lock to fileName. Refuses (non-zero, nothing written) when
/// fileName is locked by someone else. The project's lock on its previous file is kept while
/// writing and the new file is locked before it replaces the old one, so no other process
/// can slip in between; on success FileName becomes fileName. On failure FileName, the lock
/// and the old file stay as they were.
int SaveProject(TProject& project, const QString& fileName, TProgressSink* progress = nullptr);

/// Replaces the project's groups, records, properties and (when the file has a SETTINGS
/// element) settings by those of the file, and locks the file for the project. On any
/// non-zero result the project is unchanged and no lock is taken.
int LoadProject(TProject& project, const QString& fileName, TProgressSink* progress = nullptr);

/// The reading part of LoadProject without the lock (r4tool, checks of foreign files):
/// reads a project document from device into project. Same results as LoadProject except 2.
int ReadProject(TProject& project, QIODevice& device, TProgressSink* progress = nullptr);

/// Writes the project document to device (the writing part of SaveProjectFile). Returns
/// false when writing failed.
bool WriteProject(TProject& project, QIODevice& device, TProgressSink* progress = nullptr);

/// Appends the rings of one DATA text to record: one line per ring, six TAB-separated fields
/// (value, depth, increasing, ratio, raw value, ring information). Stops silently at the
/// first line that cannot be read or holds a value outside 0..100000; the rings before it
/// stay. Returns the number of rings appended.
int ParseRingData(QStringView text, TRecord& record);

/// The DATA text of a record, each line ending in CR LF, reals with the locale's separator.
/// Tabs and line breaks inside ring information become blanks so a line stays one ring.
void FormatRingData(const TRecord& record, QString& text);
