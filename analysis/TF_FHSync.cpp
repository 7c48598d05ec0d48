#include "analysis/TF_FHSync.h"

#include "graphs/TF_TextPrintPreview.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordOps.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace {

enum : int {
    TextSynchronizing = 9300,
    TextSynchronizingDots = 9301,
    TextCancelSynchronization = 9302,
    TextStart = 9303,
    TextSettings = 9304,
    TextCopy = 48,
    TextCancel = 2001,
    TextPrint = 2013,
    TextEndYear = 34050,
    TextNumPtr = 34051,
    TextOverlap = 34040,
};

/// The list's column header in the user's language (the scan's own headers are those of its
/// text output).
QString ColumnHeader(int column, TSlotTest slot) {
    switch (column) {
    case 1:
        return LoadText(TextEndYear);
    case 7:
        return LoadText(TextNumPtr);
    case 9:
        return LoadText(TextOverlap);
    default:
        return CandidateHeader(column, slot);
    }
}

/// The scan starts by itself this long after the window is shown.
constexpr int StartDelayMs = 150;
constexpr int InteractiveMaxWidth = 570;
constexpr int InteractiveMinSize = 150;
constexpr int ModalHeight = 45;
/// Odd rows of the list are drawn on this light green.
const QColor OddRowColor(238, 255, 238);

QAction* AddToolButton(QToolBar* bar, int textNumber) {
    QAction* action = bar->addAction(QString());
    action->setData(textNumber);
    return action;
}

/// A toolbar button shows its text; the hint is the text without its access key.
void ApplyToolText(QAction* action) {
    const QString text = LoadText(action->data().toInt());
    action->setText(text);
    action->setToolTip(text.mid(1));
}

} // namespace

TF_Sync::TF_Sync(QWidget* parent) : QDialog(parent) {
    SetHelpContext(*this, 39);
    setObjectName(QStringLiteral("TF_Sync"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    BuildToolBar();
    BuildList();
    BuildStatusPanel();
    layout->addWidget(ToolBar);
    layout->addWidget(LV_Sync, 1);
    layout->addWidget(StatusPanel);

    StartTimer = new QTimer(this);
    StartTimer->setSingleShot(true);
    connect(StartTimer, &QTimer::timeout, this, &TF_Sync::SB_StartClick);

    Synchronizer.ProgressStart = [this](qint64 positions) {
        PB_Progress->setRange(0, positions > 0 ? static_cast<int>(positions - 1) : 1);
        PB_Progress->setValue(0);
    };
    Synchronizer.Progress = [this](qint64 done) {
        PB_Progress->setValue(static_cast<int>(std::min<qint64>(done, PB_Progress->maximum())));
    };
    Synchronizer.ProcessMessages = []() { QCoreApplication::processEvents(); };
    Synchronizer.SampleMoved = [this](TRecord& sample) {
        if (SampleMoved) {
            SampleMoved(sample);
        }
    };
    Synchronizer.MoveSample = [this](TProject& project, int endYear) {
        return MoveSample ? MoveSample(project, endYear) : MoveSampleToEndYear(project, endYear);
    };
    ApplyTexts();
}

void TF_Sync::BuildToolBar() {
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SB_Start = AddToolButton(ToolBar, TextStart);
    SB_Settings = AddToolButton(ToolBar, TextSettings);
    SB_Print = AddToolButton(ToolBar, TextPrint);
    SB_Copy = AddToolButton(ToolBar, TextCopy);
    connect(SB_Start, &QAction::triggered, this, &TF_Sync::SB_StartClick);
    connect(SB_Settings, &QAction::triggered, this, [this]() {
        if (OpenStatisticsSettings) {
            OpenStatisticsSettings();
        }
    });
    connect(SB_Print, &QAction::triggered, this, &TF_Sync::SB_PrintClick);
    connect(SB_Copy, &QAction::triggered, this, &TF_Sync::SB_CopyClick);
}

void TF_Sync::BuildList() {
    LV_Sync = new QTreeWidget(this);
    LV_Sync->setObjectName(QStringLiteral("LV_Sync"));
    LV_Sync->setColumnCount(CandidateColumns);
    LV_Sync->setRootIsDecorated(false);
    LV_Sync->setUniformRowHeights(true);
    LV_Sync->setAlternatingRowColors(true);
    QPalette palette = LV_Sync->palette();
    palette.setColor(QPalette::AlternateBase, OddRowColor);
    LV_Sync->setPalette(palette);
    QHeaderView* header = LV_Sync->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);
    header->setDefaultSectionSize(56);
    header->setMinimumSectionSize(30);
    connect(header, &QHeaderView::sectionClicked, this, &TF_Sync::HeaderClicked);
    connect(LV_Sync, &QTreeWidget::itemSelectionChanged, this, &TF_Sync::ListSelectionChanged);
}

void TF_Sync::BuildStatusPanel() {
    StatusPanel = new QWidget(this);
    auto* layout = new QHBoxLayout(StatusPanel);
    layout->setContentsMargins(4, 2, 4, 2);
    L_Status = new QLabel(StatusPanel);
    PB_Progress = new QProgressBar(StatusPanel);
    PB_Progress->setTextVisible(false);
    B_Abort = new QPushButton(StatusPanel);
    layout->addWidget(L_Status);
    layout->addWidget(PB_Progress, 1);
    layout->addWidget(B_Abort);
    connect(B_Abort, &QPushButton::clicked, this, &TF_Sync::B_AbortClick);
}

void TF_Sync::ApplyTexts() {
    for (QAction* action : {SB_Start, SB_Settings, SB_Print, SB_Copy}) {
        ApplyToolText(action);
    }
    B_Abort->setText(LoadText(TextCancel));
    QStringList headers;
    const TSlotTest slot = SlotTestOf(Settings().SlotTest);
    for (int column = 1; column <= CandidateColumns; ++column) {
        headers << ColumnHeader(column, slot);
    }
    LV_Sync->setHeaderLabels(headers);
    setWindowTitle(LoadText(TextSynchronizing));
}

void TF_Sync::ApplyMode() {
    const bool interactive = Synchronizer.Mode == TSyncMode::Interactive;
    ToolBar->setVisible(interactive);
    LV_Sync->setVisible(interactive);
    StatusPanel->setVisible(!interactive);
    B_Abort->setVisible(!interactive);
    setWindowFlag(Qt::WindowStaysOnTopHint, interactive);
    setModal(!interactive);
    if (interactive) {
        setMinimumSize(InteractiveMinSize, InteractiveMinSize);
        setMaximumSize(InteractiveMaxWidth, QWIDGETSIZE_MAX);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TF_Sync::ShowInteractive() {
    Synchronizer.Mode = TSyncMode::Interactive;
    Synchronizer.ResetResult();
    ApplyMode();
    const TSettings& settings = Settings();
    setGeometry(settings.FHSyncX1, settings.FHSyncY1,
                std::min(settings.FHSyncWidth, InteractiveMaxWidth), settings.FHSyncHeight);
    show();
    raise();
    emit InteractiveShown();
}

bool TF_Sync::RunModal(TSyncMode mode, QWidget* opener) {
    Synchronizer.Mode = mode;
    Synchronizer.ResetResult();
    ApplyMode();
    if (opener) {
        const QRect frame = opener->frameGeometry();
        setGeometry(frame.left(), frame.bottom() + 1, frame.width(), ModalHeight);
    }
    exec();
    return Synchronizer.Aborted();
}

void TF_Sync::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ApplyTexts();
    UpdateStart();
    StartTimer->start(StartDelayMs);
}

void TF_Sync::UpdateStart() {
    const TProject* project = CurrentProject();
    SB_Start->setEnabled(project && project->HasReferenceAndSample() && !Synchronizer.Running());
    SB_Settings->setEnabled(static_cast<bool>(OpenStatisticsSettings));
}

// ---------------------------------------------------------------------------------------------
// The scan run

void TF_Sync::SB_StartClick() {
    StartTimer->stop();
    TProject* project = CurrentProject();
    if (Synchronizer.Running() || SyncScanRunning()) {
        return;
    }
    const bool interactive = Synchronizer.Mode == TSyncMode::Interactive;
    if (project && project->HasReferenceAndSample()) {
        StatusPanel->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        LV_Sync->clear();
        PB_Progress->reset();
        L_Status->setText(LoadText(TextSynchronizingDots));
        UpdateStart();
        emit ScanRunning(true);
        Synchronizer.Scan(*project);
        emit ScanRunning(false);
        L_Status->clear();
        FillList();
        QApplication::restoreOverrideCursor();
    }
    // The project may have been closed while the scan let the user work.
    if (interactive) {
        StatusPanel->hide();
        const TProject* current = CurrentProject();
        setWindowTitle(current ? SyncCaption(LoadText(TextSynchronizing), *current)
                               : LoadText(TextSynchronizing));
        UpdateStart();
    } else {
        accept();
    }
}

void TF_Sync::FillList() {
    Filling = true;
    LV_Sync->clear();
    QList<QTreeWidgetItem*> items;
    for (const TCandidateRow& row : Synchronizer.Rows()) {
        auto* item = new QTreeWidgetItem();
        for (int column = 1; column <= CandidateColumns; ++column) {
            item->setText(column - 1, CandidateText(row, column));
            item->setTextAlignment(column - 1, Qt::AlignRight | Qt::AlignVCenter);
        }
        items << item;
    }
    LV_Sync->addTopLevelItems(items);
    FitColumns();
    if (!items.isEmpty() && Synchronizer.Mode != TSyncMode::Batch) {
        LV_Sync->setCurrentItem(items.front());
        LV_Sync->scrollToItem(items.front());
    }
    ShowSortArrow();
    Filling = false;
}

void TF_Sync::FitColumns() {
    // The header would keep room for the sort arrow in every column; only the sorted one shows
    // it, so that the nine columns fit the window's usual width.
    constexpr int Padding = 10;
    constexpr int ArrowRoom = 28;
    const int sorted = std::abs(SyncSortKey() == 0 ? 2 : SyncSortKey()) - 1;
    const QFontMetrics header(LV_Sync->header()->font());
    const QFontMetrics cells(LV_Sync->font());
    for (int column = 0; column < CandidateColumns; ++column) {
        int width = header.horizontalAdvance(LV_Sync->headerItem()->text(column)) +
                    (column == sorted ? ArrowRoom : 0);
        for (int row = 0; row < LV_Sync->topLevelItemCount(); ++row) {
            width =
                std::max(width, cells.horizontalAdvance(LV_Sync->topLevelItem(row)->text(column)));
        }
        LV_Sync->setColumnWidth(column, width + Padding);
    }
}

void TF_Sync::ShowSortArrow() {
    // The header draws an up arrow for a descending indicator: up for largest first.
    const int key = SyncSortKey() == 0 ? 2 : SyncSortKey();
    LV_Sync->header()->setSortIndicator(std::abs(key) - 1,
                                        key > 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TF_Sync::ListSelectionChanged() {
    TProject* project = CurrentProject();
    QTreeWidgetItem* item = LV_Sync->currentItem();
    if (Filling || !project || !item) {
        return;
    }
    Synchronizer.SelectRow(*project, LV_Sync->indexOfTopLevelItem(item));
}

void TF_Sync::HeaderClicked(int section) {
    TProject* project = CurrentProject();
    if (Synchronizer.Running()) {
        ShowSortArrow();
        return;
    }
    ChooseSyncSortColumn(section + 1);
    Synchronizer.SortRows();
    FillList();
    if (project) {
        Synchronizer.SelectRow(*project, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Aborting and closing

bool TF_Sync::ConfirmCancel() {
    return AskYesNo(LoadText(TextCancelSynchronization)) == TAnswer::Yes;
}

void TF_Sync::B_AbortClick() {
    if (Synchronizer.Running() && ConfirmCancel()) {
        Synchronizer.Abort(); // the scan ends and closes the window
    }
}

// Escape and the window's close button: while a scan runs the user is asked first, and a
// stopped scan outside the interactive mode closes the window itself.
void TF_Sync::reject() {
    if (Synchronizer.Running()) {
        if (!ConfirmCancel()) {
            return;
        }
        Synchronizer.Abort();
        if (Synchronizer.Mode != TSyncMode::Interactive) {
            return;
        }
    }
    QDialog::reject();
}

// Every way out of the interactive window passes here: Escape, the close button and a new
// pair closing it.
void TF_Sync::done(int result) {
    if (Synchronizer.Mode == TSyncMode::Interactive && isVisible()) {
        SavePlace();
        emit InteractiveClosed();
    }
    QDialog::done(result);
}

void TF_Sync::SavePlace() {
    TSettings& settings = Settings();
    settings.FHSyncX1 = geometry().x();
    settings.FHSyncY1 = geometry().y();
    settings.FHSyncWidth = width();
    settings.FHSyncHeight = height();
}

// ---------------------------------------------------------------------------------------------
// Notifications

void TF_Sync::SampleCleared() {
    if (!isVisible()) {
        return;
    }
    Synchronizer.SampleCleared();
    LV_Sync->clear();
    UpdateStart();
    setWindowTitle(LoadText(TextSynchronizing));
}

void TF_Sync::CloseForNewPair() {
    if (!isVisible()) {
        return;
    }
    if (Synchronizer.Running()) {
        Synchronizer.Abort();
    }
    if (Synchronizer.Mode == TSyncMode::Interactive) {
        reject();
    }
}

void TF_Sync::NewSampleChosen() {
    TProject* project = CurrentProject();
    if (!isVisible() || !project) {
        return;
    }
    if (Synchronizer.Running()) {
        Synchronizer.NewSample(*project); // scanned as soon as the running scan has ended
        return;
    }
    SB_StartClick();
}

void TF_Sync::SampleMovedByHand() {
    if (const TProject* project = CurrentProject(); project && isVisible()) {
        Synchronizer.SampleMovedByHand(*project);
    }
}

void TF_Sync::ObjectDestroyed(const TDendroObject* object) {
    const size_t before = Synchronizer.Rows().size();
    Synchronizer.ObjectDestroyed(object);
    if (Synchronizer.Rows().size() != before && !Synchronizer.Running()) {
        FillList();
    }
}

// ---------------------------------------------------------------------------------------------
// Copy and print

void TF_Sync::SB_CopyClick() {
    if (const TProject* project = CurrentProject()) {
        QApplication::clipboard()->setText(Synchronizer.CopyText(*project));
    }
}

void TF_Sync::SB_PrintClick() {
    const TProject* project = CurrentProject();
    if (project) {
        ShowTextPrintPreview(Synchronizer.PrintLines(*project));
    }
}

TF_Sync& SyncWindow() {
    // Lives until the process ends: windows hold no resources that need an orderly end, and
    // destroying it after the application object would be too late.
    static TF_Sync* window = new TF_Sync();
    return *window;
}

bool SynchronizeCommand(TProject& project) {
    if (!GuardNotFixed(project) || !project.HasReferenceAndSample() || SyncScanRunning()) {
        return false;
    }
    TF_Sync& window = SyncWindow();
    if (window.isVisible()) {
        return false;
    }
    window.ShowInteractive();
    return true;
}
