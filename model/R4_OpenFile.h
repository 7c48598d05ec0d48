#pragma once

#include <QString>
#include <memory>
#include <vector>

class TProject;
class TProgressSink;

/// The lock that the program holds on a loaded or saved project file: an open descriptor on
/// the file carrying an exclusive flock. Every ROVA4 process asks for the same lock before it
/// loads or overwrites a project file, so no second instance can change the file meanwhile.
/// The lock belongs to the inode that was open when it was taken; a save that renames a new
/// file over the old one therefore takes the lock on the new file (see SaveProject).
class TOpenFile {
public:
    /// Adopts a descriptor that already carries the lock.
    TOpenFile(TProject* project, const QString& fileName, int descriptor);
    ~TOpenFile();
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;

    TProject* Project;
    QString FileName;

private:
    int Descriptor;
};

/// Opens the file for reading and takes the exclusive lock; -1 when the file is missing,
/// cannot be opened or is locked by someone else. The caller owns the descriptor.
int OpenLocked(const QString& fileName);

/// The file exists and can be opened for reading with the exclusive lock (released at once).
bool CanOpenExclusively(const QString& fileName);

/// The locks held by this process, one entry per project at most.
const std::vector<std::unique_ptr<TOpenFile>>& OpenFiles();
/// The project's lock, nullptr when it holds none.
TOpenFile* FindOpenFile(const TProject* project);
/// Takes the lock on fileName for the project (releasing a lock it held on another file).
/// False when the file cannot be locked; a lock the project already holds on the same file
/// is kept.
bool TakeLock(TProject* project, const QString& fileName);
/// Gives the project the lock carried by descriptor (replacing its previous lock).
void AdoptLock(TProject* project, const QString& fileName, int descriptor);
/// Releases the project's lock, if any.
void ReleaseLock(const TProject* project);
/// Releases every lock (normal program end).
void ReleaseAllLocks();

/// When the file can be opened exclusively, copies it into the safety-copy folder as its
/// file name + ".bak", replacing an older copy. Returns true when the copy was written.
bool MakeOpenCopy(const QString& fileName);

/// The safety copy a periodic backup writes for the project: its file name + ".bak" in the
/// safety-copy folder; a project that was never saved has one of its own while it is open:
/// "New Project.bak" for the first, "New Project 2.bak" for a second one open beside it, ...
QString BackupFileName(const TProject& project);

/// The periodic backup. Tick is called once a second by the main window's timer. While
/// backups are on (backupTime > 0) each tick counts; every backupTime + 1 ticks every open
/// project whose Modified flag is set is written to its safety copy. A backup neither
/// changes FileName nor clears Modified, and takes no lock. Ticks while the measuring window
/// exists, and ticks that arrive while a backup is being written, do nothing.
class TBackupTicker {
public:
    /// Returns the number of safety copies written by this tick.
    int Tick(bool measuringWindowExists, TProgressSink* progress = nullptr);
    /// The count starts again from 0 (the backup time was set anew).
    void Restart() { Counter = 0; }

private:
    int Counter = 0;
    bool Busy = false;
};

/// The program's backup ticker, driven by the main window's timer.
TBackupTicker& ProgramBackupTicker();
int BackupTick(bool measuringWindowExists, TProgressSink* progress = nullptr);

/// The running-program marker "R4Temp.tmp" in the safety-copy folder. At start-up: returns
/// true when the marker of an earlier run is still there (that run ended abnormally), and
/// leaves a fresh marker for this run in either case, so that an abnormal end of this run is
/// detected too.
bool TakeRunningMarker();
/// Normal program end: deletes the marker (a failure is ignored).
void DeleteRunningMarker();
