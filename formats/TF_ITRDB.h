#pragma once

#include "formats/R4_ITRDB.h"

#include <QDialog>
#include <QUrl>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTemporaryFile;
class QTextBrowser;
class QToolBar;

/// The window for the International Tree-Ring Data Bank: a browser over the data bank's
/// pages; a page that shows a Tucson file is kept in a work file of this window's own and
/// imported into the active group with the Tucson readers. Not modal, over the main window.
class TF_ITRDB : public QDialog {
    Q_OBJECT
public:
    explicit TF_ITRDB(QWidget* parent = nullptr);
    ~TF_ITRDB() override;

    /// Loads the address in the browser (only web addresses are loaded).
    void Navigate(const QUrl& url);
    void GoBack();
    void Abort();
    void Reload();
    void GoHome();
    /// Writes the current page's data text to the file, which becomes the work file; false
    /// (with a message) when it cannot be written.
    bool SavePageTo(const QString& fileName);
    /// Imports the work file's series into the current project's active group.
    void Import();

    /// The file "&Import" reads: the window's own file in the work folder's TMP folder, or
    /// the file the page was last saved to.
    QString WorkFileName() const { return WorkFile; }
    QUrl CurrentUrl() const { return Current; }
    const TITRDBText& PageText() const { return Page; }

    QLabel* L_Title;
    QToolBar* TB_Browser;
    QAction* SB_Back;
    QAction* SB_Abort;
    QAction* SB_Reload;
    QAction* SB_Home;
    QAction* SB_Save;
    QCheckBox* CB_ImportHeader;
    QLabel* L_Lines;
    QSpinBox* SE_Lines;
    QTextBrowser* WB_Browser;
    QProgressBar* PB_Progress;
    QPushButton* B_Import;
    QPushButton* B_Close;

signals:
    /// A page has been loaded (or failed to load) and shown.
    void DocumentComplete();
    /// Text for the main window's panel while importing; empty clears it.
    void PanelText(const QString& text);
    /// Records were imported: the main window refreshes its views.
    void RecordsImported();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ApplyTexts();
    void Load(const QUrl& url, bool remember);
    void ReplyProgress(qint64 received, qint64 total);
    void ReplyFinished(QNetworkReply* reply);
    /// Keeps the page's data text in the work file and enables import when it has one.
    void TakePage(const QByteArray& body, bool servedAsText);
    bool WriteWorkFile(const QString& fileName);
    void SB_SaveClick();

    QNetworkAccessManager* Network;
    QNetworkReply* Pending = nullptr;
    std::unique_ptr<QTemporaryFile> OwnWorkFile;
    QString WorkFile;
    QUrl Current;
    QList<QUrl> History;
    TITRDBText Page;
};
