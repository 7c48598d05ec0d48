// A text is cut into pages of whole lines, each with its footer.
#include "graphs/R4_TextPages.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

std::vector<TTextPage> Pages(std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<TTextPage> pages;
    for (auto [first, count] : ranges) {
        pages.push_back({first, count});
    }
    return pages;
}

QStringList NumberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        lines.append(QStringLiteral("Line %1").arg(i));
    }
    return lines;
}

/// Prints the lines to a PDF of the page size and orientation; returns the number of pages.
int PrintToPdf(const QStringList& lines, const QFont& font, QPageLayout::Orientation orientation) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(orientation);
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter painter(&writer);
    return PaintTextPages(painter, writer, lines, font, QDateTime(QDate(2026, 5, 4), QTime(9, 30)));
}

} // namespace

TEST(TextPages, PaginationFillsEveryPageButTheLast) {
    struct Case {
        int Lines, LineHeight, Body;
        std::vector<TTextPage> Expected;
    };
    const std::vector<Case> cases = {
        {200, 10, 455, Pages({{0, 45}, {45, 45}, {90, 45}, {135, 45}, {180, 20}})},
        {90, 10, 450, Pages({{0, 45}, {45, 45}})},            // exactly two full pages
        {0, 10, 450, Pages({{0, 0}})},                        // an empty text prints its footer
        {3, 20, 5, Pages({{0, 1}, {1, 1}, {2, 1}})},          // a body lower than one line
        {4, 0, 100, Pages({{0, 1}, {1, 1}, {2, 1}, {3, 1}})}, // no line height: one per page
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaginateLines(c.Lines, c.LineHeight, c.Body), c.Expected)
            << c.Lines << " lines of " << c.LineHeight << " in " << c.Body;
    }
}

TEST(TextPages, FooterNamesTheProgramThePrintingTimeAndThePage) {
    const QDateTime printedAt(QDate(2026, 5, 4), QTime(9, 30));
    const TPageFooter footer = PageFooter(3, printedAt);
    EXPECT_EQ(footer.Left, QStringLiteral("Created using ROVA 4"));
    EXPECT_EQ(footer.Centre, QLocale().toString(printedAt, QLocale::ShortFormat));
    EXPECT_EQ(footer.Right, QStringLiteral("Page 3"));
    EXPECT_EQ(PageFooter(1, printedAt).Right, QStringLiteral("Page 1"));
}

TEST(TextPages, LandscapeAndLargerFontsNeedMorePages) {
    const QStringList lines = NumberedLines(200);
    const int portrait = PrintToPdf(lines, DefaultReportFont(), QPageLayout::Portrait);
    const int landscape = PrintToPdf(lines, DefaultReportFont(), QPageLayout::Landscape);
    QFont large = DefaultReportFont();
    large.setPointSizeF(large.pointSizeF() * 2);
    const int largePortrait = PrintToPdf(lines, large, QPageLayout::Portrait);
    EXPECT_GT(portrait, 1);
    EXPECT_GT(landscape, portrait);
    EXPECT_GT(largePortrait, portrait);
    EXPECT_EQ(PrintToPdf({}, DefaultReportFont(), QPageLayout::Portrait), 1);
}
