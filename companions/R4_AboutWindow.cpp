#include "companions/R4_AboutWindow.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QRandomGenerator>

namespace {

constexpr int Width = 480;
constexpr int Height = 300;

void DrawRings(QPainter& painter, QPointF centre, int seed) {
    QRandomGenerator random(static_cast<quint32>(seed));
    double radius = 4;
    for (int ring = 0; ring < 60 && radius < 150; ++ring) {
        radius += 1.5 + random.bounded(3.5);
        painter.setPen(QPen(QColor(150, 100, 55, 120 + ring), ring % 5 == 4 ? 2.0 : 1.0));
        painter.drawEllipse(centre, radius * 1.06, radius);
    }
}

} // namespace

TAboutWindow::TAboutWindow(const QString& version, const QString& line1, int number,
                           const QString& line2, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), Version(version), Line1(line1), Line2(line2), Number(number) {
    setFixedSize(Width, Height);
}

void TAboutWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, Height);
    background.setColorAt(0, QColor(252, 246, 232));
    background.setColorAt(1, QColor(232, 216, 186));
    painter.fillRect(rect(), background);
    DrawRings(painter, QPointF(Width - 120, Height / 2.0), Number);
    painter.setPen(QColor(70, 45, 20));
    QFont title = font();
    title.setPointSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(28, 30, Width, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ROVA 4"));
    QFont text = font();
    text.setPointSize(10);
    painter.setFont(text);
    painter.drawText(QRect(30, 95, Width - 60, 20), Qt::AlignLeft, Version);
    painter.drawText(QRect(30, 125, Width - 200, 40), Qt::AlignLeft | Qt::TextWordWrap, Line1);
    painter.drawText(QRect(30, 170, Width - 200, 40), Qt::AlignLeft | Qt::TextWordWrap, Line2);
    painter.setPen(QColor(150, 110, 70));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
