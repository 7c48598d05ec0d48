#include "shell/TF_HelpViewer.h"

#include "language/R4_Text.h"
#include "model/R4_Settings.h"
#include "shell/R4_CompanionLink.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int TextHelpTitle = 34003;
constexpr int TextBack = 34004;
constexpr int TextForward = 34005;
constexpr int TextContents = 34006;

constexpr int GermanLanguage = 1;

/// A comfortable first size for reading, within the screen.
QSize FirstSize(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 0.8 : QSize(800, 700);
    return QSize(800, 700).boundedTo(room);
}

} // namespace

TF_HelpViewer::TF_HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window), Browser(new QTextBrowser(this)), Tools(new QToolBar(this)) {
    setObjectName(QStringLiteral("TF_HelpViewer"));
    Browser->setOpenExternalLinks(true);
    SB_Back = Tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QString(), Browser,
                               &QTextBrowser::backward);
    SB_Back->setShortcut(QKeySequence::Back);
    SB_Forward = Tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString(),
                                  Browser, &QTextBrowser::forward);
    SB_Forward->setShortcut(QKeySequence::Forward);
    SB_Contents = Tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString(),
                                   Browser, &QTextBrowser::home);
    Tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(Browser, &QTextBrowser::backwardAvailable, SB_Back, &QAction::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, SB_Forward, &QAction::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(LoadText(TextHelpTitle) + QStringLiteral(" - ") + Browser->documentTitle());
    });
    SB_Back->setEnabled(false);
    SB_Forward->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Tools);
    layout->addWidget(Browser, 1);
    resize(FirstSize(*this));
}

void TF_HelpViewer::ApplyTexts() {
    SB_Back->setText(LoadText(TextBack));
    SB_Forward->setText(LoadText(TextForward));
    SB_Contents->setText(LoadText(TextContents));
}

void TF_HelpViewer::showEvent(QShowEvent* event) {
    ApplyTexts();
    QWidget::showEvent(event);
}

void TF_HelpViewer::ShowPage(const QString& fileName) {
    Browser->setSource(QUrl::fromLocalFile(fileName));
    show();
    raise();
    activateWindow();
}

QString HelpPageFile(int context) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/help/");
    const QString topic = Companions().HelpTopic(context);
    if (Settings().Language == GermanLanguage &&
        QFileInfo(folder + QStringLiteral("de/") + topic).isFile()) {
        return folder + QStringLiteral("de/") + topic;
    }
    return QFileInfo(folder + topic).isFile() ? folder + topic : QString();
}
