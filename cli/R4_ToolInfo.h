#pragma once

#include <QString>
#include <QTextStream>

class TGroup;
class TRecord;

/// The column line of `r4tool info`, starting with "#".
void PrintRecordInfoHeader(QTextStream& out);

/// One tab-separated line for a record: group path, index, keycode, first year, last year,
/// length, mean (6 decimals). Years are shown by the UseYearZero rule; a record without rings
/// has empty years and mean. Recomputes the record's statistics.
void PrintRecordInfo(QTextStream& out, const QString& groupPath, int index, TRecord& record);

/// The names of the group and its ancestors from the top-level group down, joined by "/".
QString GroupPath(const TGroup* group);
