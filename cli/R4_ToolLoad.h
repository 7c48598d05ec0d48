#pragma once

// Loading the files that r4tool commands name, and picking records in them.

#include <QString>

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
