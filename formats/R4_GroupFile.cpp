// Group files of the earlier program versions: a group's name, description and members, each
// member a record of a Heidelberg file.
#include "formats/R4_Files.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Reads group files of two layouts into a TGroupInfo and loads their members as records.
// ReadGroupFile reads the lines, ReadGroupLines picks the layout from the first line, and
// ReadVersion20 or ReadRova32 fill in the header and parse each member from six lines through
// ReadEntry. ReadGroupMembers then opens each member's Heidelberg file at its record number, keeps
// its mark and sets the record's years from the group's end year. Member paths pass through
// MemberFilePath, so names written with backslashes are also found where folders are separated by
// slashes.
constexpr int LinesPerMember = 6;
const QLatin1String Version20Marker("ROVA 2.0 Group");
const QLatin1String Rova32Marker("ROVA32 Group file.");
const QLatin1String MembersEnd("----------");

/// Line index of a list, empty beyond its end.
QString LineAt(const QStringList& lines, int index) {
    // A missing line reads as empty, so a short file yields empty names and zero numbers instead
    // of reading past the list.
    return index < lines.size() ? lines[index] : QString();
}

int IntegerOrZero(const QString& text) {
    bool read = false;
    const int number = text.trimmed().toInt(&read);
    // Text that is not a whole integer gives 0, and so does an empty line beyond the end.
    return read ? number : 0;
}

/// The member whose six lines start at index; the mark read by markOf.
TGroupEntry ReadEntry(const QStringList& lines, int index, int (*markOf)(const QString&)) {
    TGroupEntry entry;
    entry.FileName = LineAt(lines, index).trimmed();
    entry.Keycode = LineAt(lines, index + 1).trimmed();
    // The member's third line (index + 2) is not read.
    entry.RecordNumber = IntegerOrZero(LineAt(lines, index + 3));
    entry.EndYear = IntegerOrZero(LineAt(lines, index + 4));
    entry.Mark = markOf(LineAt(lines, index + 5));
    return entry;
}

int Version20Mark(const QString& text) {
    // Version 2.0 marks a member with an "X"; anything else leaves it unmarked (0).
    return text.trimmed() == QLatin1String("X") ? 1 : 0;
}

void ReadVersion20(const QStringList& lines, const QString& groupFileName, TGroupInfo& info) {
    info.Kind = QStringLiteral("ROVA v2.0 Group file");
    // The name comes from the group file's own name; index 1 holds the description, index 2 extra
    // text, and index 3 is not read.
    info.Name = QFileInfo(groupFileName).fileName();
    info.Description = LineAt(lines, 1);
    info.Extra = LineAt(lines, 2);
    // The member list has at least one entry, even when the file ends after its header.
    int index = 4;
    // With 16 lines the members start at indexes 4 and 10; with 17 lines a third member starts at
    // 16 and reads its missing lines as empty.
    do {
        info.Entries.push_back(ReadEntry(lines, index, Version20Mark));
        index += LinesPerMember;
    } while (index < lines.size());
}

void ReadRova32(const QStringList& lines, TGroupInfo& info) {
    info.Kind = QStringLiteral("ROVA32 group file");
    // This layout stores the name itself at index 1 and extra text at index 2; members start at
    // index 5.
    info.Name = LineAt(lines, 1);
    info.Extra = LineAt(lines, 2);
    int index = 5;
    // The end marker is looked for only where a member would start, six lines apart.
    while (index < lines.size() && !lines[index].contains(MembersEnd)) {
        info.Entries.push_back(ReadEntry(lines, index, IntegerOrZero));
        index += LinesPerMember;
    }
    // Skips the marker line, and every line after it joins the description with a CRLF ending;
    // without a marker the index is already past the end and the description stays empty.
    for (++index; index < lines.size(); ++index) {
        info.Description += lines[index] + QLatin1String("\r\n");
    }
}

/// The member's own file name, after the last "\" or "/".
QString OwnName(const QString& fileName) {
    // lastIndexOf gives -1 when there is no separator, so mid(0) returns the whole name.
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(slash + 1);
}

} // namespace

TGroupInfo ReadGroupLines(const QStringList& lines, const QString& groupFileName) {
    TGroupInfo info;
    const QString first = LineAt(lines, 0);
    // A first line that matches neither marker returns the default info with no entries.
    if (first.contains(Version20Marker)) {
        ReadVersion20(lines, groupFileName, info);
    } else if (first.contains(Rova32Marker)) {
        ReadRova32(lines, info);
    }
    return info;
}

TGroupInfo ReadGroupFile(const QString& fileName) {
    QStringList lines;
    if (!QFileInfo(fileName).isFile() || !ReadTextLines(fileName, lines)) {
        TGroupInfo missing;
        // Status 1 marks a group file that is missing or could not be read.
        missing.Status = 1;
        return missing;
    }
    return ReadGroupLines(lines, fileName);
}

QString MemberFilePath(const QString& fileName) {
    // A name that exists as given, or has no backslash, is used unchanged; otherwise backslashes
    // become slashes, so "C:\data\a.fh" is tried as "C:/data/a.fh". The converted path is not
    // checked here.
    if (QFileInfo::exists(fileName) || !fileName.contains(QLatin1Char('\\'))) {
        return fileName;
    }
    return QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool MemberFileExists(const QString& fileName) {
    return !fileName.isEmpty() && QFileInfo(MemberFilePath(fileName)).isFile();
}

QString MovedMemberFile(const QString& fileName, const QString& folder) {
    const bool separated = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
    // Adds a slash only when the folder lacks a separator: folder "/new" and member "C:\old\a.fh"
    // give "/new/a.fh".
    return folder + (separated ? QString() : QStringLiteral("/")) + OwnName(fileName);
}

void WalkFolders(const QString& folder, const std::function<bool(const QString&)>& visit) {
    // Depth first with a stack: each folder is visited before its subfolders, and visit returning
    // false ends the whole walk, not just the current branch.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        if (!visit(current)) {
            return;
        }
        const QDir dir(current);
        // Children are listed by name in reverse so that takeLast visits them in name order;
        // symbolic links are not followed and hidden folders are included.
        const QStringList children =
            dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                          QDir::Name | QDir::Reversed);
        for (const QString& child : children) {
            pending.append(dir.filePath(child));
        }
    }
}

void ReadGroupMembers(const std::vector<TGroupEntry>& entries, const TReadOptions& options,
                      TRecordList& records, std::vector<TReadResult>* problems) {
    for (const TGroupEntry& entry : entries) {
        // Members whose file is absent are skipped without a problem entry; only read failures are
        // reported, and only when problems is given.
        if (!MemberFileExists(entry.FileName)) {
            continue;
        }
        auto record = std::make_unique<TRecord>();
        const TReadResult result = ReadHeidelberg(record.get(), MemberFilePath(entry.FileName),
                                                  entry.RecordNumber, options);
        if (!result.Ok()) {
            if (problems) {
                problems->push_back(result);
            }
            continue;
        }
        // Only mark 1 checks the record.
        record->Checked = entry.Mark == 1;
        // The group file's end year replaces the dates of the Heidelberg file.
        record->SetOffset(entry.EndYear - record->Length() + 1);
        records.push_back(std::move(record));
    }
}
