#pragma once

#include "formats/R4_SDAQ.h"

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class TF_FileBrowser;
class TProject;
class TRecord;

/// The import of SKEODAQ files: the file tree at the left; at the right the clicked file's
/// series with check boxes (all ticked at first), the header and ring-information switches,
/// "&Import", the project description and the photograph, which the left mouse button drags.
class TF_ImportSDAQ : public QDialog {
    Q_OBJECT
public:
    explicit TF_ImportSDAQ(QWidget* parent = nullptr);

    /// Loads a file ending in ".sdaq" and shows it; anything else empties the window.
    void ShowFile(const QString& fileName);
    /// Imports the ticked series, in list order, into the project's active group. Returns the
    /// number of records added.
    int ImportTicked(TProject& project);

    TF_FileBrowser* P_Files;
    QSplitter* S_Panes;
    QLabel* L_Content;
    QTreeWidget* LV_Series;
    QLabel* L_Notes;
    QCheckBox* CB_EditHeader;
    QCheckBox* CB_RingInfos;
    QPushButton* B_Import;
    QLabel* L_Description;
    QPlainTextEdit* M_Description;
    QLabel* L_Image;
    QScrollArea* SB_Image;
    QLabel* I_Image;
    QPushButton* B_Close;
    TVProject Project;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyTexts();
    void Clear();
    void FillSeries();
    void ShowPhotograph();
    bool EditHeader(TRecord& record);

    QPoint DragFrom;
};
