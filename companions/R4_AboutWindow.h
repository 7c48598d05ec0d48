#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

/// The picture of the splash and of the About box: the program's name over the rings of a
/// stem cross-section, the version and two lines of text. The number seeds the rings.
class TAboutWindow : public QWidget {
public:
    TAboutWindow(const QString& version, const QString& line1, int number, const QString& line2,
                 QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    QProgressBar* Progress = nullptr;
    QLabel* StepText = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString Version;
    QString Line1;
    QString Line2;
    int Number;
};
