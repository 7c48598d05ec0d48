#include "formats/R4_ITRDB.h"
#include "formats/R4_Files.h"
#include "formats/R4_Import.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"

#include <QUrl>

namespace {

constexpr int TextImportFailed = 33520;
constexpr int TextImported = 33521;
constexpr int TextRecords = 33522;

/// The element's text from start up to its closing tag, without the last line: the line
/// that the closing tag ends (empty when the text ends with a line break).
QString TextAfter(const QString& page, qsizetype start, QLatin1String closingTag) {
    qsizetype end = page.indexOf(closingTag, start, Qt::CaseInsensitive);
    if (end < 0) {
        end = page.size();
    }
    const qsizetype lastBreak = page.lastIndexOf(QLatin1Char('\n'), end - 1);
    return lastBreak < start ? QString() : page.mid(start, lastBreak + 1 - start);
}

/// Where the text after the first body that starts with a PRE element, and after the first
/// one that starts with an XMP element, begins; -1 for none.
struct TMarkers {
    qsizetype PreEnd = -1;
    qsizetype XmpEnd = -1;
};

TMarkers FindMarkers(const QString& page) {
    TMarkers markers;
    qsizetype from = 0;
    // Each pass starts behind the last body tag's end, so the page is read once however
    // many body tags it holds.
    while (markers.PreEnd < 0) {
        const qsizetype body = page.indexOf(QLatin1String("<body"), from, Qt::CaseInsensitive);
        const qsizetype bodyEnd = body < 0 ? -1 : page.indexOf(QLatin1Char('>'), body + 5);
        if (bodyEnd < 0) {
            break;
        }
        qsizetype at = bodyEnd + 1;
        while (at < page.size() && page[at].isSpace()) {
            ++at;
        }
        const QStringView tag = QStringView(page).mid(at, 4);
        const bool pre = tag.compare(QLatin1String("<pre"), Qt::CaseInsensitive) == 0;
        const bool xmp = tag.compare(QLatin1String("<xmp"), Qt::CaseInsensitive) == 0;
        if (pre || (xmp && markers.XmpEnd < 0)) {
            const qsizetype tagEnd = page.indexOf(QLatin1Char('>'), at + 4);
            if (tagEnd < 0) {
                break;
            }
            (pre ? markers.PreEnd : markers.XmpEnd) = tagEnd + 1;
        }
        from = bodyEnd + 1;
    }
    return markers;
}

} // namespace

TITRDBText ExtractITRDBText(const QString& page, bool servedAsText) {
    if (servedAsText) {
        return {TITRDBPageKind::PlainText, page};
    }
    const TMarkers markers = FindMarkers(page);
    if (markers.PreEnd >= 0) {
        return {TITRDBPageKind::Pre, TextAfter(page, markers.PreEnd, QLatin1String("</pre"))};
    }
    if (markers.XmpEnd >= 0) {
        return {TITRDBPageKind::Xmp, TextAfter(page, markers.XmpEnd, QLatin1String("</xmp"))};
    }
    return {};
}

bool IsITRDBDataAddress(const QUrl& url) {
    const QString path = url.path().toLower();
    return path.endsWith(QLatin1String(".rwl")) || path.endsWith(QLatin1String(".crn")) ||
           path.endsWith(QLatin1String(".txt"));
}

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

int ImportITRDBFile(TProject& project, const QString& fileName, bool useHeader, int headerLines,
                    const TReadOptions& options,
                    const std::function<void(const QString&)>& importing) {
    TRecordList records;
    if (IsTucsonChronology(fileName)) {
        ReadTucsonChronologyFile(fileName, useHeader, options, records);
    } else {
        const TTucsonOptions layout{.HeaderLines = headerLines, .UseHeader = useHeader};
        ReadTucsonRingFile(fileName, layout, options, records);
    }
    // Every series joins, whatever keycodes the project holds already.
    TFixedImportAnswers loadAll(TDuplicateAnswer::LoadAnyway);
    TRecordImport import(project, loadAll);
    for (auto& record : records) {
        if (importing) {
            importing(record->Keycode);
        }
        record->Header.append(QStringLiteral("Import_Tucson=ITRDB"));
        import.Add(std::move(record));
    }
    return import.Finish();
}

QString ITRDBImportMessage(int count) {
    if (count == 0) {
        return LoadText(TextImportFailed);
    }
    return LoadText(TextImported) + QString::number(count) + LoadText(TextRecords);
}
