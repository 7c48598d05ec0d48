// r4thx: the About box.
#include "companions/R4_AboutWindow.h"
#include "companions/R4_Companions.h"
#include "platform/R4_ShortString.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<QDialog>& AboutBox() {
    static QPointer<QDialog> box;
    return box;
}

} // namespace

extern "C" {

/// Shows the About box modally; it stays until CloseSplash.
Q_DECL_EXPORT QWidget* ShowAbout(QApplication* application, const unsigned char* version,
                                 const unsigned char* line1, int number,
                                 const unsigned char* line2) {
    delete AboutBox();
    auto* box = new QDialog(application ? application->activeWindow() : nullptr);
    box->setObjectName(QStringLiteral("r4thxAbout"));
    box->setWindowTitle(QStringLiteral("ROVA 4"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new TAboutWindow(QStringLiteral("Version ") + FromShortString(version),
                                       FromShortString(line1), number, FromShortString(line2),
                                       box));
    auto* ok = new QPushButton(QStringLiteral("Ok"), box);
    QObject::connect(ok, &QPushButton::clicked, box, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    AboutBox() = box;
    box->exec();
    return box;
}

Q_DECL_EXPORT void CloseSplash() {
    delete AboutBox();
}
}
