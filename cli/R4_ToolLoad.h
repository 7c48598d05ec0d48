#pragma once

// Loading the files that r4tool commands name, and picking records in them.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <vector>

class TProject;
class TRecord;

/// Reads the records of a file into project: a project file (its groups, records and mean
/// values), or the records of an exchange file (ReadRecordFile), which join the project's active
/// group. Returns false and sets error when nothing can be read. When parts of an exchange
/// file cannot be read, returns true with error naming each of them ("file, line n: ...", one
/// a line); error is empty when everything was read.
bool LoadRecordsFile(const QString& fileName, TProject& project, QString& error);

/// The record a selector names: "#N" the N-th record of the record list (from 1, as r4tool
/// render counts them), otherwise the first record with that keycode, or else the mean
/// value of a group with that keycode. Null when none matches.
TRecord* SelectRecord(const TProject& project, const QString& selector);

/// The records of the files, each file read into a project of its own (reading a project file
/// replaces what a project holds); group mean values of project files are left out. Problems
/// are told on err, a file that cannot be read as "r4tool COMMAND: error"; false then.
bool LoadRecordsOfFiles(const QString& command, const QStringList& fileNames,
                        std::vector<std::unique_ptr<TProject>>& projects,
                        std::vector<const TRecord*>& records, QTextStream& err);
