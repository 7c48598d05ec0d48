#pragma once

#include <QWidget>

class QTextBrowser;
class QToolBar;
class QAction;

/// The program's own help window: the shipped help pages in a text browser with Back, Forward
/// and Contents. Links between pages stay in the window; links to the web open in the
/// desktop's browser. One window serves every F1 and every item of the Help menu.
class TF_HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit TF_HelpViewer(QWidget* parent = nullptr);

    /// Shows a page file and brings the window to the front.
    void ShowPage(const QString& fileName);

    QTextBrowser* Browser;
    QToolBar* Tools;
    QAction* SB_Back;
    QAction* SB_Forward;
    QAction* SB_Contents;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTexts();
};

/// The help page of a context number in the program folder's help folder: the German page
/// (help/de) when German is the program's language and the page exists there. Empty when no
/// page can be found.
QString HelpPageFile(int context);
