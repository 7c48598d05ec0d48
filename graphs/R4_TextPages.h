#pragma once
// Printing a list of text lines page after page: the pagination as plain data, the footer of
// every page and the drawing of the pages on any paged device (printer, print preview, PDF).

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPainter;

/// The lines [First, First + Count) of a text that one page holds.
struct TTextPage {
    int First = 0;
    int Count = 0;
    bool operator==(const TTextPage&) const = default;
};

/// Splits lineCount lines of lineHeight into pages whose body is bodyHeight high. Every page
/// but the last is full; an empty text still gives one page (it carries the footer), and a
/// body lower than one line still takes one line per page.
std::vector<TTextPage> PaginateLines(int lineCount, int lineHeight, int bodyHeight);

/// The three texts of a page's footer.
struct TPageFooter {
    QString Left;   ///< "Created using ROVA 4", beside the footer's picture
    QString Centre; ///< date and time of printing, in the short format of the locale
    QString Right;  ///< "Page " + number, counting from 1
};
TPageFooter PageFooter(int pageNumber, const QDateTime& printedAt);

/// The report font that a text print preview starts with: a fixed-pitch face about 10 points
/// high.
QFont DefaultReportFont();
/// The footer's font: the same face at 10 points.
QFont FooterFont();

/// Draws the lines with the font on the device's pages, a footer at the bottom of each, and
/// returns the number of pages. The painter must be active on the device; every page after
/// the first is begun with newPage. Lines longer than the page are cut at its right edge.
int PaintTextPages(QPainter& painter, QPagedPaintDevice& device, const QStringList& lines,
                   const QFont& font, const QDateTime& printedAt);
