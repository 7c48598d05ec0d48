#pragma once

// Loading the files that r4tool commands name, and picking records in them.

#include <QString>

class TProject;
class TRecord;

/// Reads the records of a file into project: a project file (its groups, records and mean
/// values). Returns false and sets error when the file cannot be read.
bool LoadRecordsFile(const QString& fileName, TProject& project, QString& error);

/// The record a selector names: "#N" the N-th record of the record list (from 1, as r4tool
/// render counts them), otherwise the first record with that keycode, or else the mean
/// value of a group with that keycode. Null when none matches.
TRecord* SelectRecord(const TProject& project, const QString& selector);
