#pragma once

// Reads a part of a written .xlsx workbook back for tests: the workbook is a zip archive, and
// the unzip program prints one member to standard output.

#include <QProcess>
#include <QString>

/// The text of one member of the archive ("xl/worksheets/sheet1.xml"); empty when the file
/// is no zip archive or lacks the member.
inline QString WorkbookPart(const QString& fileName, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), fileName, member});
    if (!unzip.waitForFinished(60000) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

/// The first worksheet of the workbook.
inline QString WorkbookSheetXml(const QString& fileName) {
    return WorkbookPart(fileName, QStringLiteral("xl/worksheets/sheet1.xml"));
}
