#pragma once

#include <QString>
#include <functional>

class QUrl;
class TProject;
struct TReadOptions;

/// How a page of the data bank holds a Tucson file.
enum class TITRDBPageKind {
    PlainText, ///< served as plain text: the page is the file
    Pre,       ///< HTML whose body starts with a PRE element
    Xmp,       ///< HTML whose body starts with an XMP element
    None,      ///< any other page: not a data file
};

struct TITRDBText {
    TITRDBPageKind Kind = TITRDBPageKind::None;
    QString Text;
    bool Importable() const { return Kind != TITRDBPageKind::None; }
};

/// The data text of a loaded page. A page served as plain text is taken whole; in an HTML
/// page the text after "<BODY><PRE>" (else after "<BODY><XMP>") up to the element's closing
/// tag is taken without its last line, the one the closing tag ends. Tags are matched in any
/// case, with attributes, and blanks or line ends between the two tags are allowed.
TITRDBText ExtractITRDBText(const QString& page, bool servedAsText);

/// A link whose path ends in .rwl, .crn or .txt names a data file, whatever it is served as.
bool IsITRDBDataAddress(const QUrl& url);

/// Only pages of the web are loaded: http and https addresses.
bool IsWebAddress(const QUrl& url);

/// Imports every series of a Tucson file into the project's active group: chronologies when
/// the file holds chronology decade lines, else ring widths with headerLines lines of header
/// at the top (useHeader takes location, species, country and investigator from them). Each
/// record gets the header line "Import_Tucson=ITRDB" and joins the project's records without
/// a duplicate-keycode question; importing is told each keycode before its record joins. The
/// mean values of the receiving tree are rebuilt and the project is marked modified when
/// records came in. Returns the number imported.
int ImportITRDBFile(TProject& project, const QString& fileName, bool useHeader, int headerLines,
                    const TReadOptions& options,
                    const std::function<void(const QString& keycode)>& importing = {});

/// "Import failed." for no record, else "Imported " + count + " records".
QString ITRDBImportMessage(int count);
