#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// Text files of the exchange formats. Files are read as Windows-1252, or as UTF-8 when they
/// carry a UTF-8 byte-order mark or are valid UTF-8 with non-ASCII text; CR LF, LF and CR all
/// end a line. Files are written in Windows-1252 with CR LF, every character the code page
/// cannot hold written as "?".

/// Decodes file bytes into lines by the rule above. A last line without a line end counts;
/// a line end at the very end of the text does not start another line.
QStringList DecodeTextLines(const QByteArray& bytes);

/// Encodes lines for a file: Windows-1252, each line followed by CR LF.
QByteArray EncodeTextLines(const QStringList& lines);

/// Reads a text file into lines. False (lines left empty) when the file cannot be opened or
/// read; errorText then says why.
bool ReadTextLines(const QString& fileName, QStringList& lines, QString* errorText = nullptr);

/// Writes the lines as the whole file, or after the lines the file already holds; the file is
/// replaced atomically either way.
/// False when the file cannot be written; errorText then says why.
bool WriteTextLines(const QString& fileName, const QStringList& lines, bool append = false,
                    QString* errorText = nullptr);
