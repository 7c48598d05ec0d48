#pragma once
// The page layout file (extension r4d): the elements of a print page as XML, one element per
// OBJECT with its font, settings, appearance and, for text and picture elements, their lines
// or file. Written in UTF-8 with CR LF line ends; read tolerantly.

#include "graphs/R4_Print.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// The file's text for the page; fileName (without folder) goes into its first comment.
QByteArray PageLayoutText(const TPrintPage& page, const QString& fileName);
/// Writes the page's layout file atomically; false with the reason in error.
bool SavePageLayout(const QString& fileName, const TPrintPage& page, QString& error);

enum class TLayoutLoad {
    Loaded,     ///< page holds the elements read (graph elements still to be rendered)
    NotLayout,  ///< the root element is not PAGELAYOUT; page left as it was
    Unreadable, ///< the file cannot be opened; page left as it was
};

/// Reads the layout file's elements in document order into page (emptied first on success).
/// Integers that do not read take their defaults, unknown types are skipped, reading stops at
/// the first XML error with what was read so far. A picture element whose file is not a
/// regular file or cannot be decoded is dropped; its message ("Image file " + path +
/// " not found!") is added to messages.
TLayoutLoad LoadPageLayout(const QString& fileName, TPrintPage& page, QStringList& messages);
/// The same from the file's bytes.
TLayoutLoad ReadPageLayout(const QByteArray& bytes, TPrintPage& page, QStringList& messages);

/// The type name of a kind in the file ("YTGraph", "BarGraph", ...).
QString ElementTypeName(TElementKind kind);
