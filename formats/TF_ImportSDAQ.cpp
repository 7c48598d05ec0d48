/*
 * Reads SKEODAQ measurement files, shows their series as a checked list together with notes, a
 * description and the photograph, and imports the ticked series as records. Clicking a file loads
 * it into Project; double-clicking loads it and imports at once. Each row of LV_Series is created
 * in the order of Project.Series, and ImportTicked relies on that by pairing row n with series n.
 * The photograph can be dragged inside its scroll area through an event filter on the picture
 * label.
 */
#include "formats/TF_ImportSDAQ.h"
#include "formats/R4_Import.h"
#include "formats/TF_FileBrowser.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordEditor.h"
#include "model/TF_EditRecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int TextCaption = 9700;
constexpr int TextContent = 9701;
constexpr int TextEditHeader = 9702;
constexpr int TextRingInfos = 9703;
constexpr int TextDescription = 9704;
constexpr int TextImage = 9705;
constexpr int TextImport = 34;
constexpr int TextClose = 2002;

// Filter pairs for the file browser: a name, then its patterns, separated by bars.
const QString SDAQFilters = QStringLiteral("SKEODAQ measurement files|*.sdaq|All files|*.*");

/// Shown where a file has no photograph to show.
QPixmap PlaceholderPicture() {
    // A grey 160 by 120 picture with a frame and both diagonals, drawn fresh on each call.
    QPixmap picture(160, 120);
    picture.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&picture);
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawRect(0, 0, 159, 119);
    painter.drawLine(0, 0, 159, 119);
    painter.drawLine(0, 119, 159, 0);
    return picture;
}

} // namespace

// A tool window, so it can stay open beside the main window while several files are imported.
TF_ImportSDAQ::TF_ImportSDAQ(QWidget* parent)
    : QDialog(parent, Qt::Tool), P_Files(new TF_FileBrowser),
      S_Panes(new QSplitter(Qt::Horizontal)), L_Content(new QLabel), LV_Series(new QTreeWidget),
      L_Notes(new QLabel), CB_EditHeader(new QCheckBox), CB_RingInfos(new QCheckBox),
      B_Import(new QPushButton), L_Description(new QLabel), M_Description(new QPlainTextEdit),
      L_Image(new QLabel), SB_Image(new QScrollArea), I_Image(new QLabel),
      B_Close(new QPushButton) {
    P_Files->SetFilters(SDAQFilters);
    // The file's photograph makes its text unreadable: the panes at the right show it.
    P_Files->B_Info->hide();
    LV_Series->setColumnCount(2);
    LV_Series->setHeaderLabels({QStringLiteral("Series"), QStringLiteral("Rings")});
    LV_Series->setRootIsDecorated(false);
    LV_Series->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    L_Notes->setWordWrap(true);
    L_Notes->setStyleSheet(QStringLiteral("color: #a00000"));
    M_Description->setReadOnly(true);
    M_Description->setMaximumHeight(80);
    SB_Image->setWidget(I_Image);
    SB_Image->setAlignment(Qt::AlignCenter);
    // The filter turns mouse drags on the picture into scrolling; see eventFilter.
    I_Image->installEventFilter(this);
    I_Image->setCursor(Qt::OpenHandCursor);
    // Ring information is included by default; the box is read for each series in ImportTicked.
    CB_RingInfos->setChecked(true);

    auto* right = new QWidget;
    auto* content = new QVBoxLayout(right);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(L_Content);
    content->addWidget(LV_Series, 2);
    content->addWidget(L_Notes);
    auto* switches = new QHBoxLayout;
    switches->addWidget(CB_EditHeader);
    switches->addWidget(CB_RingInfos);
    switches->addStretch();
    switches->addWidget(B_Import);
    content->addLayout(switches);
    content->addWidget(L_Description);
    content->addWidget(M_Description);
    content->addWidget(L_Image);
    content->addWidget(SB_Image, 3);
    S_Panes->addWidget(P_Files);
    S_Panes->addWidget(right);
    S_Panes->setStretchFactor(0, 1);
    S_Panes->setStretchFactor(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(B_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(S_Panes, 1);
    layout->addLayout(bottom);
    resize(900, 640);

    connect(P_Files, &TF_FileBrowser::FileClicked, this, &TF_ImportSDAQ::ShowFile);
    // The file is reloaded before importing, so the rows that are ticked are the new file's
    // defaults: all of them.
    connect(P_Files, &TF_FileBrowser::FileDoubleClicked, this, [this](const QString& file) {
        ShowFile(file);
        if (CurrentProject()) {
            ImportTicked(*CurrentProject());
        }
    });
    connect(B_Import, &QPushButton::clicked, this, [this] {
        if (CurrentProject()) {
            ImportTicked(*CurrentProject());
        }
    });
    connect(B_Close, &QPushButton::clicked, this, &QDialog::reject);
    Clear();
}

void TF_ImportSDAQ::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    L_Content->setText(LoadText(TextContent));
    CB_EditHeader->setText(LoadText(TextEditHeader));
    CB_RingInfos->setText(LoadText(TextRingInfos));
    B_Import->setText(LoadText(TextImport));
    L_Description->setText(LoadText(TextDescription));
    L_Image->setText(LoadText(TextImage));
    B_Close->setText(LoadText(TextClose));
}

void TF_ImportSDAQ::showEvent(QShowEvent* event) {
    ApplyTexts();
    QDialog::showEvent(event);
}

void TF_ImportSDAQ::Clear() {
    Project.Clear();
    LV_Series->clear();
    L_Notes->clear();
    L_Notes->hide();
    M_Description->clear();
    // Runs after Project.Clear, so the picture pane matches the emptied project.
    ShowPhotograph();
}

void TF_ImportSDAQ::ShowFile(const QString& fileName) {
    Clear();
    // The suffix is compared in upper case, so "a.Sdaq" is loaded, while "a.txt" just leaves the
    // cleared panes.
    if (QFileInfo(fileName).suffix().toUpper() != QLatin1String("SDAQ")) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TReadResult result = Project.Load(fileName);
    QApplication::restoreOverrideCursor();
    // Warnings are always listed; a failed load puts its error text first.
    QStringList notes = result.Warnings;
    if (!result.Ok()) {
        notes.prepend(result.Text());
    }
    L_Notes->setText(notes.join(QLatin1Char('\n')));
    // The notes line takes no room when there is nothing to report.
    L_Notes->setVisible(!notes.isEmpty());
    M_Description->setPlainText(Project.Description);
    FillSeries();
    ShowPhotograph();
}

void TF_ImportSDAQ::FillSeries() {
    const QIcon density = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    const QIcon widths = style()->standardIcon(QStyle::SP_FileIcon);
    // One row for each series, in the order of Project.Series, with the ring count taken from its
    // measurements.
    for (const TVMeasurementObject& series : Project.Series) {
        auto* item = new QTreeWidgetItem(
            LV_Series, {series.Name, QString::number(series.Measurements.size())});
        // Every series starts ticked, so importing without changes takes the whole file.
        item->setCheckState(0, Qt::Checked);
        item->setIcon(0, series.Density ? density : widths);
    }
}

void TF_ImportSDAQ::ShowPhotograph() {
    I_Image->setPixmap(Project.Photograph.isNull() ? PlaceholderPicture()
                                                   : QPixmap::fromImage(Project.Photograph));
    I_Image->adjustSize();
}

bool TF_ImportSDAQ::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    // Only presses and moves on the picture label are handled; every other event goes on
    // unchanged.
    if (watched != I_Image || (!press && event->type() != QEvent::MouseMove)) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Global coordinates are used because the label itself moves under the cursor as the area
    // scrolls, which would make label-local steps jump.
    const QPoint at = mouse->globalPosition().toPoint();
    if (press && mouse->button() == Qt::LeftButton) {
        // The press only records the starting point and is consumed.
        DragFrom = at;
        return true;
    }
    if (!press && (mouse->buttons() & Qt::LeftButton)) {
        // Steps are measured from the last move, so scrolling follows the mouse bit by bit.
        const QPoint step = at - DragFrom;
        DragFrom = at;
        QScrollBar* across = SB_Image->horizontalScrollBar();
        QScrollBar* down = SB_Image->verticalScrollBar();
        // The scroll bars move against the drag: dragging 10 pixels right lowers the horizontal
        // value by 10, so the picture follows the hand.
        across->setValue(across->value() - step.x());
        down->setValue(down->value() - step.y());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int TF_ImportSDAQ::ImportTicked(TProject& project) {
    // The import asks nothing about keycodes the project holds already.
    TFixedImportAnswers loadAll(TDuplicateAnswer::LoadAnyway);
    TRecordImport import(project, loadAll);
    QStringList problems;
    // Guards against the list and the series differing in length; rows beyond either one are
    // ignored.
    const int count =
        std::min(LV_Series->topLevelItemCount(), static_cast<int>(Project.Series.size()));
    for (int row = 0; row < count; ++row) {
        // Rows that are not ticked are skipped; the row number is the index into Project.Series.
        if (LV_Series->topLevelItem(row)->checkState(0) != Qt::Checked) {
            continue;
        }
        auto record = std::make_unique<TRecord>();
        const TReadResult result =
            SeriesToRecord(Project.Series[static_cast<size_t>(row)], Project.FileName,
                           CB_RingInfos->isChecked(), *record);
        if (!result.Ok()) {
            problems.append(result.Text());
            continue;
        }
        // A cancelled header edit drops only this series, and the loop goes on with the next one.
        if (CB_EditHeader->isChecked() && !EditHeader(*record)) {
            continue;
        }
        import.Add(std::move(record));
    }
    // Conversion problems replace whatever the notes showed; series that did convert are still
    // imported.
    if (!problems.isEmpty()) {
        L_Notes->setText(problems.join(QLatin1Char('\n')));
        L_Notes->show();
    }
    // Returns how many records were added.
    return import.Finish();
}

bool TF_ImportSDAQ::EditHeader(TRecord& record) {
    // The header is edited on a copy, so cancelling leaves the converted record exactly as it was.
    TRecord scratch;
    CopyRecord(&record, &scratch);
    TF_EditRecord editor(this);
    if (editor.Execute(&scratch, &scratch, ModeEditHeader) == ModeCancelled) {
        return false;
    }
    // Only an accepted edit is copied back into the record that will be imported.
    CopyRecord(&scratch, &record);
    return true;
}
