#include "shell/R4_ToolIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

QColor KindColor(ToolIconKind kind) {
    switch (kind) {
    case ToolIconKind::File:
        return QColor(0x3a, 0x6e, 0xa5);
    case ToolIconKind::Import:
        return QColor(0x2e, 0x7d, 0x32);
    case ToolIconKind::Export:
        return QColor(0xb2, 0x6a, 0x00);
    case ToolIconKind::Clipboard:
        return QColor(0x6a, 0x4c, 0x93);
    case ToolIconKind::Tools:
        return QColor(0x55, 0x5f, 0x69);
    case ToolIconKind::Groups:
        return QColor(0x8d, 0x5b, 0x2e);
    case ToolIconKind::Graph:
        return QColor(0x00, 0x79, 0x8a);
    case ToolIconKind::Statistics:
        return QColor(0xa0, 0x30, 0x30);
    case ToolIconKind::Projects:
    case ToolIconKind::Project:
        return QColor(0x8a, 0x8a, 0x8a);
    case ToolIconKind::CurrentProject:
        return QColor(0x2e, 0x7d, 0x32);
    }
    return Qt::gray;
}

QPixmap DrawTile(const QString& label, const QColor& colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(label.size() <= 1   ? size * 6 / 10
                      : label.size() == 2 ? size * 9 / 20
                                          : size * 7 / 20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, label);
    return pixmap;
}

} // namespace

QIcon ToolIcon(const QString& label, ToolIconKind kind) {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        icon.addPixmap(DrawTile(label, KindColor(kind), size));
    }
    return icon;
}
