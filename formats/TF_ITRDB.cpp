/*
 * Browses web pages in a text browser, fetching each through one network manager, and turns a page
 * that holds data text into a work file that "Import" reads. Load starts a request and keeps the
 * history; ReplyFinished ignores every reply but the pending one, then TakePage shows the body as
 * plain text or HTML, extracts Page from it and writes the work file, which enables import and
 * save. Import reads WorkFile into the current project and goes back one page. Showing restores
 * the geometry from the settings and loads the home address; hiding stores the geometry and aborts
 * any load.
 */
#include "formats/TF_ITRDB.h"
#include "formats/R4_Files.h"
#include "formats/R4_Import.h"
#include "formats/R4_TextFile.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Folders.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_WindowDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryFile>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Text numbers passed to LoadText; ApplyTexts sets every caption from them on each show.
constexpr int TextCaption = 8700;
constexpr int TextImport = 8701;
constexpr int TextImportHeader = 8702;
constexpr int TextLines = 8703;
constexpr int TextBack = 8710;
constexpr int TextAbort = 8711;
constexpr int TextReload = 8712;
constexpr int TextHome = 8713;
constexpr int TextSave = 8714;
constexpr int TextClose = 2002;
constexpr int TextImporting = 33523;
constexpr int TextTitle = 33524;
constexpr int TextAnyFiles = 33525;
constexpr int TextCannotWrite = 33519;
constexpr int HelpContext = 25;
constexpr int MinimumWidth = 760;
constexpr int MinimumHeight = 520;

// Lowering the type first makes the test case-blind, so "Text/Plain; charset=utf-8" counts; a page
// that IsITRDBDataAddress accepts by its address also counts, whatever type the server sends.
bool ServedAsText(const QNetworkReply& reply) {
    const QString type = reply.header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    return type.startsWith(QLatin1String("text/plain")) || IsITRDBDataAddress(reply.url());
}

} // namespace

TF_ITRDB::TF_ITRDB(QWidget* parent)
    : QDialog(parent), L_Title(new QLabel), TB_Browser(new QToolBar),
      CB_ImportHeader(new QCheckBox), L_Lines(new QLabel), SE_Lines(new QSpinBox),
      WB_Browser(new QTextBrowser), PB_Progress(new QProgressBar), B_Import(new QPushButton),
      B_Close(new QPushButton), Network(new QNetworkAccessManager(this)) {
    setObjectName(QStringLiteral("TF_ITRDB"));
    SetHelpContext(*this, HelpContext);
    QFont titleFont = L_Title->font();
    titleFont.setBold(true);
    // The title is 1.3 times the dialog's font size, for example 10 points becomes 13.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    L_Title->setFont(titleFont);
    QStyle* look = style();
    SB_Back = TB_Browser->addAction(look->standardIcon(QStyle::SP_ArrowBack), QString());
    SB_Abort = TB_Browser->addAction(look->standardIcon(QStyle::SP_BrowserStop), QString());
    SB_Reload = TB_Browser->addAction(look->standardIcon(QStyle::SP_BrowserReload), QString());
    SB_Home = TB_Browser->addAction(look->standardIcon(QStyle::SP_DirHomeIcon), QString());
    SB_Save = TB_Browser->addAction(look->standardIcon(QStyle::SP_DialogSaveButton), QString());
    CB_ImportHeader->setChecked(true);
    SE_Lines->setRange(0, 10);
    SE_Lines->setValue(3);
    // The browser never follows a link itself: anchorClicked goes to the lambda below, which
    // fetches through Load so the history and the work file stay in step.
    WB_Browser->setOpenLinks(false);
    PB_Progress->setVisible(false);
    // Import and save stay off until TakePage has written a work file.
    B_Import->setEnabled(false);
    SB_Save->setEnabled(false);

    auto* options = new QHBoxLayout;
    options->addWidget(TB_Browser);
    options->addStretch();
    options->addWidget(CB_ImportHeader);
    options->addWidget(L_Lines);
    options->addWidget(SE_Lines);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_Import);
    buttons->addWidget(B_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L_Title);
    layout->addLayout(options);
    layout->addWidget(WB_Browser, 1);
    layout->addWidget(PB_Progress);
    layout->addLayout(buttons);

    connect(SB_Back, &QAction::triggered, this, &TF_ITRDB::GoBack);
    connect(SB_Abort, &QAction::triggered, this, &TF_ITRDB::Abort);
    connect(SB_Reload, &QAction::triggered, this, &TF_ITRDB::Reload);
    connect(SB_Home, &QAction::triggered, this, &TF_ITRDB::GoHome);
    connect(SB_Save, &QAction::triggered, this, &TF_ITRDB::SB_SaveClick);
    connect(B_Import, &QPushButton::clicked, this, &TF_ITRDB::Import);
    connect(B_Close, &QPushButton::clicked, this, &QDialog::close);
    // Every link opens here, in the one browser, never in a window of its own.
    connect(WB_Browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { Navigate(Current.resolved(link)); });
    // Every reply, including aborted and replaced ones, ends in ReplyFinished, which deletes each
    // of them.
    connect(Network, &QNetworkAccessManager::finished, this, &TF_ITRDB::ReplyFinished);
}

TF_ITRDB::~TF_ITRDB() = default;

void TF_ITRDB::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    L_Title->setText(LoadText(TextTitle));
    SB_Back->setToolTip(LoadText(TextBack));
    SB_Abort->setToolTip(LoadText(TextAbort));
    SB_Reload->setToolTip(LoadText(TextReload));
    SB_Home->setToolTip(LoadText(TextHome));
    SB_Save->setToolTip(LoadText(TextSave));
    CB_ImportHeader->setText(LoadText(TextImportHeader));
    L_Lines->setText(LoadText(TextLines));
    B_Import->setText(LoadText(TextImport));
    B_Close->setText(LoadText(TextClose));
}

// Texts are loaded on every show. The settings keep corners, not sizes: X1 100 and X2 700 give
// width 600, which is raised to 760.
void TF_ITRDB::showEvent(QShowEvent* event) {
    ApplyTexts();
    const TSettings& settings = Settings();
    // A data file's lines are about 80 characters wide: the browser shows them whole.
    setGeometry(settings.ITRDBX1, settings.ITRDBY1,
                std::max(MinimumWidth, settings.ITRDBX2 - settings.ITRDBX1),
                std::max(MinimumHeight, settings.ITRDBY2 - settings.ITRDBY1));
    PB_Progress->setVisible(false);
    QDialog::showEvent(event);
    // Each show starts over at the home address from the settings.
    GoHome();
}

void TF_ITRDB::hideEvent(QHideEvent* event) {
    TSettings& settings = Settings();
    const QRect place = geometry();
    settings.ITRDBX1 = place.left();
    settings.ITRDBY1 = place.top();
    // Right and bottom are stored as left plus width and top plus height, so showEvent's X2 - X1
    // gives the same width back.
    settings.ITRDBX2 = place.left() + place.width();
    settings.ITRDBY2 = place.top() + place.height();
    // Stops a load still running, so no reply changes the hidden window.
    Abort();
    QDialog::hideEvent(event);
}

void TF_ITRDB::Navigate(const QUrl& url) {
    Load(url, true);
}

void TF_ITRDB::GoHome() {
    Navigate(QUrl(Settings().ITRDBURL));
}

// The address is taken off the history and loaded without being remembered, so going back never
// pushes the page being left.
void TF_ITRDB::GoBack() {
    if (!History.isEmpty()) {
        Load(History.takeLast(), false);
    }
}

// Reloads only once some address has been requested; the history is not touched.
void TF_ITRDB::Reload() {
    if (Current.isValid()) {
        Load(Current, false);
    }
}

// An aborted reply still finishes, with OperationCanceledError, which ReplyFinished checks for.
void TF_ITRDB::Abort() {
    if (Pending) {
        Pending->abort();
    }
}

void TF_ITRDB::Load(const QUrl& url, bool remember) {
    // Links to local files or other schemes are not followed: the browser shows the web only.
    if (!IsWebAddress(url)) {
        return;
    }
    // Only one request is pending at a time: the previous one is aborted before Pending is
    // replaced.
    Abort();
    // The page being left is pushed only on a new address: at A, Navigate(B) makes the history
    // [A]; Navigate(B) again adds nothing; GoBack loads A and empties it.
    if (remember && Current.isValid() && Current != url) {
        History.append(Current);
    }
    Current = url;
    // A range of 0 to 0 shows a busy bar until ReplyProgress learns the total size.
    PB_Progress->setRange(0, 0);
    PB_Progress->setVisible(true);
    WB_Browser->viewport()->setCursor(Qt::BusyCursor);
    QNetworkRequest request(url);
    // Redirects are followed, except those to a less safe scheme, such as from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    Pending = Network->get(request);
    // The progress signal is connected per reply, because each Load creates a new one.
    connect(Pending, &QNetworkReply::downloadProgress, this, &TF_ITRDB::ReplyProgress);
}

void TF_ITRDB::ReplyProgress(qint64 received, qint64 total) {
    // The total is -1 while unknown, and the test also avoids division by zero. Progress is in
    // thousandths, worked in qint64: 250 of 1000 bytes gives 250.
    if (total > 0) {
        PB_Progress->setRange(0, 1000);
        PB_Progress->setValue(static_cast<int>(received * 1000 / total));
    }
}

void TF_ITRDB::ReplyFinished(QNetworkReply* reply) {
    // Deleted first, so that ignored replies are freed too.
    reply->deleteLater();
    if (reply != Pending) {
        return; // a load that a newer one replaced
    }
    Pending = nullptr;
    PB_Progress->setVisible(false);
    WB_Browser->viewport()->unsetCursor();
    // After redirects this is the final address, against which links are resolved and which Reload
    // loads.
    Current = reply->url();
    // A cancelled load leaves the page shown, Page and the button states as they were.
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        return;
    }
    B_Import->setEnabled(false);
    SB_Save->setEnabled(false);
    const QByteArray body = reply->readAll();
    // A failed load that still has a body, such as a server's error page, is shown like any page;
    // only an empty one shows the error text, and Page is emptied so that saving finds nothing
    // importable.
    if (reply->error() != QNetworkReply::NoError && body.isEmpty()) {
        WB_Browser->setPlainText(reply->errorString());
        Page = TITRDBText();
    } else {
        TakePage(body, ServedAsText(*reply));
    }
    // Emitted for every load not cancelled, failures included.
    emit DocumentComplete();
}

void TF_ITRDB::TakePage(const QByteArray& body, bool servedAsText) {
    const QString text = DecodeText(body).Text;
    // Data files are columns of figures: unwrapped, in a fixed font.
    WB_Browser->setLineWrapMode(servedAsText ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    WB_Browser->document()->setDefaultFont(
        servedAsText ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : font());
    if (servedAsText) {
        WB_Browser->setPlainText(text);
    } else {
        WB_Browser->setHtml(text);
    }
    // Page holds the data text found in the page; a page without it leaves import and save off.
    Page = ExtractITRDBText(text, servedAsText);
    if (!Page.Importable()) {
        return;
    }
    // The temporary file is made once per window and reused for every later page. Opening it
    // creates the file under a unique name; closing lets WriteTextLines write it by name; the
    // object removes the file when the window is destroyed.
    if (!OwnWorkFile) {
        QDir().mkpath(WorkTmpFolder());
        // A file of this window's own: no other copy of the program writes it meanwhile.
        OwnWorkFile = std::make_unique<QTemporaryFile>(WorkTmpFolder() +
                                                       QStringLiteral("/ITRDBImport_XXXXXX.txt"));
        if (!OwnWorkFile->open()) {
            // When it cannot be made, import stays off, and the next importable page tries again.
            OwnWorkFile.reset();
            return;
        }
        OwnWorkFile->close();
    }
    if (WriteWorkFile(OwnWorkFile->fileName())) {
        WorkFile = OwnWorkFile->fileName();
        B_Import->setEnabled(true);
        SB_Save->setEnabled(true);
    }
}

bool TF_ITRDB::WriteWorkFile(const QString& fileName) {
    QString error;
    // The data text is split into lines before writing; on failure the message is the file name,
    // the text and the error.
    if (!WriteTextLines(fileName, DecodeTextLines(Page.Text.toUtf8()), false, &error)) {
        ShowMessage(fileName + LoadText(TextCannotWrite) + error);
        return false;
    }
    return true;
}

bool TF_ITRDB::SavePageTo(const QString& fileName) {
    if (!Page.Importable() || !WriteWorkFile(fileName)) {
        return false;
    }
    // The saved copy becomes the file that Import reads; the window's own temporary file is kept.
    WorkFile = fileName;
    return true;
}

void TF_ITRDB::SB_SaveClick() {
    const QString fileName =
        QFileDialog::getSaveFileName(this, QString(), PersonalFolder(), DialogFilter(TextAnyFiles));
    // An empty name means the save dialog was cancelled.
    if (!fileName.isEmpty()) {
        SavePageTo(fileName);
    }
}

void TF_ITRDB::Import() {
    TProject* project = CurrentProject();
    if (!project || WorkFile.isEmpty()) {
        return;
    }
    // CheckImportTarget can refuse the project; its reason is shown and nothing is read.
    const TImportRefusal refusal = CheckImportTarget(*project);
    if (refusal != TImportRefusal::None) {
        ShowMessage(ImportRefusalText(refusal));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString importing = LoadText(TextImporting);
    // The callback puts each imported keycode in the main window's panel; the panel is cleared
    // once the import ends.
    const int count =
        ImportITRDBFile(*project, WorkFile, CB_ImportHeader->isChecked(), SE_Lines->value(),
                        ReadOptionsFromSettings(), [this, &importing](const QString& keycode) {
                            emit PanelText(importing + keycode);
                        });
    QApplication::restoreOverrideCursor();
    ShowMessage(ITRDBImportMessage(count));
    emit PanelText(QString());
    emit RecordsImported();
    // Off, so the same page is not imported twice; GoBack then loads the previous page, and
    // TakePage decides anew whether it can be imported.
    B_Import->setEnabled(false);
    GoBack();
}
