#include "model/R4_OpenFile.h"

#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"
#include "platform/R4_Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::unique_ptr<TOpenFile>>& LockList() {
    // Never destroyed: projects destroyed at exit still release their entries here.
    static auto* list = new std::vector<std::unique_ptr<TOpenFile>>;
    return *list;
}

QString SafetyCopyPath(const QString& name) {
    QDir().mkpath(WorkTmpFolder());
    return WorkTmpFolder() + QLatin1Char('/') + name;
}

QString RunningMarkerPath() {
    return SafetyCopyPath(QStringLiteral("R4Temp.tmp"));
}

} // namespace

TOpenFile::TOpenFile(TProject* project, const QString& fileName, int descriptor)
    : Project(project), FileName(fileName), Descriptor(descriptor) {}

TOpenFile::~TOpenFile() {
    if (Descriptor >= 0) {
        ::close(Descriptor); // closing the last descriptor of the open file drops the flock
    }
}

int OpenLocked(const QString& fileName) {
    if (fileName.isEmpty()) {
        return -1;
    }
    // O_NONBLOCK: opening a FIFO named like a project must not hang the program.
    const int descriptor =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool CanOpenExclusively(const QString& fileName) {
    const int descriptor = OpenLocked(fileName);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

const std::vector<std::unique_ptr<TOpenFile>>& OpenFiles() {
    return LockList();
}

TOpenFile* FindOpenFile(const TProject* project) {
    for (const auto& entry : LockList()) {
        if (entry->Project == project) {
            return entry.get();
        }
    }
    return nullptr;
}

bool TakeLock(TProject* project, const QString& fileName) {
    const TOpenFile* held = FindOpenFile(project);
    if (held && held->FileName == fileName) {
        return true;
    }
    const int descriptor = OpenLocked(fileName);
    if (descriptor < 0) {
        return false;
    }
    AdoptLock(project, fileName, descriptor);
    return true;
}

void AdoptLock(TProject* project, const QString& fileName, int descriptor) {
    ReleaseLock(project);
    LockList().push_back(std::make_unique<TOpenFile>(project, fileName, descriptor));
}

void ReleaseLock(const TProject* project) {
    auto& list = LockList();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [project](const auto& entry) { return entry->Project == project; }),
               list.end());
}

void ReleaseAllLocks() {
    LockList().clear();
}

bool MakeOpenCopy(const QString& fileName) {
    if (!CanOpenExclusively(fileName)) {
        return false;
    }
    QFile source(fileName);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    QSaveFile copy(SafetyCopyPath(QFileInfo(fileName).fileName() + QStringLiteral(".bak")));
    if (!copy.open(QIODevice::WriteOnly)) {
        return false;
    }
    char buffer[65536];
    for (qint64 got; (got = source.read(buffer, sizeof buffer)) > 0;) {
        if (copy.write(buffer, got) != got) {
            copy.cancelWriting();
            return false;
        }
    }
    return source.error() == QFileDevice::NoError && copy.commit();
}

namespace {

bool IsOpen(const TProject* project) {
    const auto& open = OpenProjects();
    return std::any_of(open.begin(), open.end(),
                       [project](const auto& one) { return one.get() == project; });
}

/// The place of a never-saved project among those that have a safety copy: it keeps its
/// place while it is open, and a place freed by a closed project is taken again.
size_t UnsavedPlace(const TProject& project) {
    static std::vector<const TProject*> places;
    const auto kept = std::find(places.begin(), places.end(), &project);
    if (kept != places.end()) {
        return static_cast<size_t>(kept - places.begin());
    }
    for (const TProject*& place : places) {
        if (!place || !IsOpen(place)) {
            place = &project;
            return static_cast<size_t>(&place - places.data());
        }
    }
    places.push_back(&project);
    return places.size() - 1;
}

} // namespace

QString BackupFileName(const TProject& project) {
    const bool saved = !project.FileName.isEmpty() && project.FileName != NotSavedFileName();
    if (saved) {
        return SafetyCopyPath(QFileInfo(project.FileName).fileName() + QStringLiteral(".bak"));
    }
    // Each never-saved project has a copy of its own: "New Project.bak", "New Project 2.bak", ...
    const size_t place = UnsavedPlace(project);
    return SafetyCopyPath(place == 0 ? QStringLiteral("New Project.bak")
                                     : QStringLiteral("New Project %1.bak").arg(place + 1));
}

int TBackupTicker::Tick(bool measuringWindowExists, TProgressSink* progress) {
    if (measuringWindowExists || Busy || Settings().BackupTime <= 0) {
        return 0;
    }
    if (++Counter <= Settings().BackupTime) {
        return 0;
    }
    Counter = 0;
    Busy = true;
    int written = 0;
    for (const auto& project : OpenProjects()) {
        if (project->Modified &&
            SaveProjectFile(*project, BackupFileName(*project), progress) == 0) {
            ++written;
        }
    }
    Busy = false;
    return written;
}

TBackupTicker& ProgramBackupTicker() {
    static TBackupTicker ticker;
    return ticker;
}

int BackupTick(bool measuringWindowExists, TProgressSink* progress) {
    return ProgramBackupTicker().Tick(measuringWindowExists, progress);
}

bool TakeRunningMarker() {
    const QString marker = RunningMarkerPath();
    const bool earlierRunAborted = QFile::exists(marker);
    QFile fresh(marker);
    fresh.open(QIODevice::WriteOnly | QIODevice::Truncate); // an empty file is the marker
    return earlierRunAborted;
}

void DeleteRunningMarker() {
    QFile::remove(RunningMarkerPath());
}
