#include "graphs/R4_TextPages.h"

#include "language/R4_Text.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int TextCreatedUsing = 31500;
constexpr int TextPage = 31501;

QFont CourierNew(qreal pointSize) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(pointSize);
    return font;
}

/// The footer's picture: a few rings of a cross-section, as high as the footer's text.
void DrawFooterPicture(QPainter& painter, const QRect& box) {
    painter.save();
    painter.setPen(QPen(Qt::black, std::max(1, box.height() / 12)));
    painter.setBrush(Qt::NoBrush);
    const QPoint centre = box.center();
    for (int ring = 1; ring <= 3; ++ring) {
        const int radius = box.height() * ring / 6;
        painter.drawEllipse(centre, radius, radius);
    }
    painter.restore();
}

void DrawFooter(QPainter& painter, const QRect& row, const TPageFooter& footer) {
    painter.setFont(QFont(FooterFont(), painter.device()));
    painter.setPen(Qt::black);
    const QRect picture(row.left(), row.top(), row.height(), row.height());
    DrawFooterPicture(painter, picture);
    const QRect afterPicture = row.adjusted(row.height() + row.height() / 3, 0, 0, 0);
    painter.drawText(afterPicture, Qt::AlignLeft | Qt::AlignVCenter, footer.Left);
    painter.drawText(row, Qt::AlignHCenter | Qt::AlignVCenter, footer.Centre);
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, footer.Right);
}

} // namespace

std::vector<TTextPage> PaginateLines(int lineCount, int lineHeight, int bodyHeight) {
    const int perPage = std::max(1, lineHeight > 0 ? bodyHeight / lineHeight : 1);
    std::vector<TTextPage> pages;
    for (int first = 0; first < lineCount; first += perPage) {
        pages.push_back({first, std::min(perPage, lineCount - first)});
    }
    if (pages.empty()) {
        pages.push_back({0, 0});
    }
    return pages;
}

TPageFooter PageFooter(int pageNumber, const QDateTime& printedAt) {
    return {LoadText(TextCreatedUsing), QLocale().toString(printedAt, QLocale::ShortFormat),
            LoadText(TextPage) + QString::number(pageNumber)};
}

QFont DefaultReportFont() {
    // 13 pixels of a 96 dpi screen.
    return CourierNew(13 * 72.0 / 96.0);
}

QFont FooterFont() {
    return CourierNew(10);
}

int PaintTextPages(QPainter& painter, QPagedPaintDevice& device, const QStringList& lines,
                   const QFont& font, const QDateTime& printedAt) {
    const QFont deviceFont(font, &device);
    const QFontMetrics metrics(deviceFont);
    const int footerHeight = QFontMetrics(QFont(FooterFont(), &device)).height();
    const QRect page(0, 0, device.width(), device.height());
    // One footer line of space between the body and the footer.
    const int bodyHeight = page.height() - 2 * footerHeight;
    const std::vector<TTextPage> pages =
        PaginateLines(static_cast<int>(lines.size()), metrics.lineSpacing(), bodyHeight);
    for (std::size_t number = 0; number < pages.size(); ++number) {
        if (number > 0) {
            device.newPage();
        }
        painter.setFont(deviceFont);
        painter.setPen(Qt::black);
        painter.setClipRect(QRect(0, 0, page.width(), bodyHeight));
        const TTextPage& content = pages[number];
        for (int i = 0; i < content.Count; ++i) {
            painter.drawText(0, i * metrics.lineSpacing() + metrics.ascent(),
                             lines.at(content.First + i));
        }
        painter.setClipping(false);
        DrawFooter(painter, QRect(0, page.height() - footerHeight, page.width(), footerHeight),
                   PageFooter(static_cast<int>(number) + 1, printedAt));
    }
    return static_cast<int>(pages.size());
}
