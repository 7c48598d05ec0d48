#include "model/TF_RecordList.h"

#include "analysis/R4_Filter.h"
#include "analysis/R4_Means.h"
#include "analysis/TF_FHSync.h"
#include "analysis/TF_Filter.h"
#include "formats/TF_Info.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_Settings.h"
#include "model/TF_EditRecord.h"
#include "model/TF_RecordListDialogs.h"
#include "platform/R4_Dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <map>

namespace {

// Texts by number (menus 3600..3658).
constexpr int TextConvertMean = 3600;
constexpr int TextDeleteMean = 3601;
constexpr int TextCreateSubGroup = 3602;
constexpr int TextGroupProperties = 3603;
constexpr int TextDeleteGroup = 3604;
constexpr int TextMoveGroup = 3605;
constexpr int TextSortGroup = 3606;
constexpr int TextMeanAsChrono = 3607;
constexpr int TextVisible = 3608;
constexpr int TextFix = 3609;
constexpr int TextCheckAll = 3610;
constexpr int TextUncheckAll = 3611;
constexpr int TextMakeParent = 3612;
constexpr int TextMoveGroupMenu = 3613;
constexpr int TextGroupOneUp = 3614;
constexpr int TextCreateGroup = 3618;
constexpr int TextDisplay = 3619;
constexpr int TextCloseProject = 3620;
constexpr int TextMoveToGroup = 3621;
constexpr int TextDeleteRecords = 3622;
constexpr int TextMoveRecordMenu = 3623;
constexpr int TextRecordOneUp = 3624;
constexpr int TextRecordProperties = 3628;
constexpr int TextRecordLock = 3629;
constexpr int TextHideGroups = 3631;
constexpr int TextShowGroups = 3632;
constexpr int TextExpand = 3633;
constexpr int TextCollapse = 3634;
constexpr int TextDeleteGroups = 3635;
constexpr int TextPaste = 3636;
constexpr int TextCopy = 3637;
constexpr int TextDisplayOptions = 3638;
constexpr int TextRename = 3639;
constexpr int TextDisplayRecord = 3640;
constexpr int TextSelectAll = 3641;
constexpr int TextSelectGroupRecords = 3642;
constexpr int TextUnlock = 3643;
constexpr int TextEditHeaders = 3646;
constexpr int TextGroupLock = 3647;
constexpr int TextShowKeycodes = 3648;
constexpr int TextShowMeanOnly = 3650;
constexpr int TextToggleGroupType = 3651;
constexpr int TextLockGroups = 3652;
constexpr int TextShowLength = 3653;
constexpr int TextShowGroupMembers = 3658;

constexpr int TextCloseEditorFirst = 608;
constexpr int TextObjects = 30283;
constexpr int TextRecordsEnd = 30284;
// The tool bar's captions.
constexpr int TextMean = 34010;
constexpr int TextRef = 34011;
constexpr int TextSample = 34012;
constexpr int TextSwap = 34013;
constexpr int TextX = 34014;
constexpr int TextUnX = 34015;
constexpr int TextValid = 34016;
constexpr int TextSync = 34017;
constexpr int TextSort = 34018;
constexpr int TextFilter = 34019;
constexpr int TextInfoButton = 34020;
constexpr int TextLock = 34021;
constexpr int TextCompare = 34022;
constexpr int TextMeansOnly = 34023;

constexpr int YearRange = 100000;

/// The settings of the tree's column widths, column by column.
constexpr int TSettings::*ColumnWidths[] = {
    &TSettings::ColWidth0, &TSettings::ColWidth1, &TSettings::ColWidth2,
    &TSettings::ColWidth3, &TSettings::ColWidth4, &TSettings::ColWidth5,
    &TSettings::ColWidth6, &TSettings::ColWidth7, &TSettings::ColWidth8};
static_assert(std::size(ColumnWidths) == TRecordListModel::ColumnCount);

/// Draws the model's frame colour around a row: its top and bottom edge in every cell, the
/// left edge in the first column and the right edge in the last.
class TFramedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant frame = index.data(TRecordListModel::FrameRole);
        if (!frame.isValid()) {
            return;
        }
        const QRect cell = option.rect;
        painter->save();
        painter->setPen(frame.value<QColor>());
        painter->drawLine(cell.topLeft(), cell.topRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        if (index.column() == 0) {
            painter->drawLine(cell.topLeft(), cell.bottomLeft());
        }
        if (index.column() == index.model()->columnCount(index.parent()) - 1) {
            painter->drawLine(cell.topRight(), cell.bottomRight());
        }
        painter->restore();
    }
};

QAction* AddAction(QMenu* menu, int text, const std::function<void()>& run) {
    QAction* action = menu->addAction(LoadText(text));
    QObject::connect(action, &QAction::triggered, menu, run);
    return action;
}

QAction* AddToggle(QMenu* menu, int text, bool checked, const std::function<void()>& run) {
    QAction* action = AddAction(menu, text, run);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

TF_RecordList::TF_RecordList(QWidget* parent)
    : QWidget(parent), VST(new QTreeView(this)), Model(new TRecordListModel(this)),
      StatusPanel(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CreateToolBar();
    layout->addWidget(ToolBar);
    VST->setModel(Model);
    VST->setItemDelegate(new TFramedRowDelegate(VST));
    VST->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VST->setContextMenuPolicy(Qt::CustomContextMenu);
    VST->setDragDropMode(QAbstractItemView::DragDrop);
    VST->setDefaultDropAction(Qt::MoveAction);
    VST->setUniformRowHeights(true); // many thousand rows scroll without measuring each
    VST->setEditTriggers(QAbstractItemView::EditKeyPressed);
    VST->header()->setSectionsClickable(true);
    ApplyColumnWidths();
    VST->installEventFilter(this);
    VST->viewport()->installEventFilter(this);
    layout->addWidget(VST, 1);
    CreateEndYearControls();
    StatusPanel->installEventFilter(this);
    layout->addWidget(StatusPanel);

    connect(VST->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { VSTCurrentChanged(current); });
    connect(VST->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { VSTSelectionChanged(); });
    connect(VST, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { VSTExpansionChanged(index, true); });
    connect(VST, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { VSTExpansionChanged(index, false); });
    connect(VST, &QWidget::customContextMenuRequested, this, &TF_RecordList::VSTContextMenu);
    connect(VST->header(), &QHeaderView::sectionClicked, this, &TF_RecordList::VSTHeaderClick);
    connect(Model, &TRecordListModel::CheckClicked, this, &TF_RecordList::VSTCheckClicked);
    connect(Model, &TRecordListModel::FilterClicked, this, &TF_RecordList::VSTFilterClicked);
    connect(Model, &TRecordListModel::Renamed, this, [this](TRecord* record, const QString& text) {
        Done(RenameRecord(*Project(), record, text));
    });
    connect(Model, &TRecordListModel::DroppedOnto, this,
            [this](TGroup* target) { Done(DropOnto(*Project(), target)); });
}

void TF_RecordList::ApplyColumnWidths() {
    for (int column = 0; column < TRecordListModel::ColumnCount; ++column) {
        VST->header()->resizeSection(column, Settings().*ColumnWidths[column]);
    }
}

void TF_RecordList::StoreColumnWidths() const {
    for (int column = 0; column < TRecordListModel::ColumnCount; ++column) {
        // A hidden column has no width on screen; it keeps the one it had when last shown.
        if (!VST->isColumnHidden(column)) {
            Settings().*ColumnWidths[column] = VST->header()->sectionSize(column);
        }
    }
}

TProject* TF_RecordList::Project() const {
    return CurrentProject();
}

// ---------------------------------------------------------------------------------------------
// Controls

void TF_RecordList::CreateToolBar() {
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [this](int text, bool checkable, const std::function<void()>& run) {
        QAction* action = ToolBar->addAction(QString());
        action->setData(text); // its caption, applied with the other texts
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    SB_Mean =
        add(TextMean, true, [this] { Done(SwitchActiveMean(*Project(), SB_Mean->isChecked())); });
    SB_Reference =
        add(TextRef, false, [this] { Done(ReferenceCommand(*Project(), CurrentFocus)); });
    SB_Sample = add(TextSample, false, [this] { Done(SampleCommand(*Project(), CurrentFocus)); });
    SB_SwapRefSample = add(TextSwap, false, [this] { Done(SwapRoles(*Project())); });
    SB_X = add(TextX, false, [this] { Done(CheckCommand(*Project(), CurrentFocus, true)); });
    SB_UnX = add(TextUnX, false, [this] { Done(CheckCommand(*Project(), CurrentFocus, false)); });
    SB_UseMarker = add(TextValid, true, [this] {
        const bool down = ValidRingsCommand(*Project(), CurrentFocus, SB_UseMarker->isChecked());
        SB_UseMarker->setChecked(down);
        Done(true);
    });
    ToolBar->addSeparator();
    SB_Sync = add(TextSync, false, [this] { SynchronizeCommand(*Project()); });
    SB_Sort = add(TextSort, false, [this] {
        if (GuardNotFixed(*Project())) {
            SortCommand(TSortScope::AllGroups);
        }
    });
    SB_Filter = add(TextFilter, false, [this] {
        TF_Filter filter(this);
        connect(&filter, &TF_Filter::ProjectChanged, this, &TF_RecordList::ProjectChanged);
        Done(filter.Execute(*Project()));
    });
    SB_Info = add(TextInfoButton, false, [this] { InfoCommand(); });
    SB_GroupLock = add(TextLock, false, [this] { Done(LockSelectedGroups(*Project())); });
    SB_CheckState =
        add(TextCompare, true, [this] { SB_CheckStateClick(SB_CheckState->isChecked()); });
    SB_ShowMeanOnly = add(TextMeansOnly, true, [this] { Done(true); });
    ApplyTexts();
    for (auto shown : {&TF_Sync::InteractiveShown, &TF_Sync::InteractiveClosed}) {
        connect(&SyncWindow(), shown, this, [this, shown] {
            SyncWindowOpen = shown == &TF_Sync::InteractiveShown;
            UpdateControls();
        });
    }
}

void TF_RecordList::InfoCommand() {
    if (!FocusStillExists()) {
        return;
    }
    // One window, reused: its toggles keep their states from one showing to the next.
    if (!InfoWindow) {
        InfoWindow = new TF_Info(this);
    }
    if (CurrentFocus.Record) {
        InfoWindow->ShowRecord(CurrentFocus.Record);
    } else if (CurrentFocus.Group) {
        InfoWindow->ShowGroup(*Project(), CurrentFocus.Group);
    }
}

void TF_RecordList::CreateEndYearControls() {
    auto* row = new QHBoxLayout;
    SB_Offset = new QScrollBar(Qt::Horizontal, this);
    SB_Offset->setRange(-YearRange, YearRange);
    FE_Offset = new QLineEdit(this);
    FE_DateEdit = new QLineEdit(this);
    for (QLineEdit* box : {FE_Offset, FE_DateEdit}) {
        box->setValidator(new QIntValidator(-YearRange, YearRange, box));
        box->setMaximumWidth(70);
        box->installEventFilter(this);
    }
    row->addWidget(SB_Offset, 1);
    row->addWidget(FE_Offset);
    row->addWidget(FE_DateEdit);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(SB_Offset, &QScrollBar::actionTriggered, this,
            [this] { ScrollStep(SB_Offset->sliderPosition()); });
    connect(FE_Offset, &QLineEdit::editingFinished, this,
            [this] { ScrollStep(EndYearFromBox(FE_Offset->text().toInt())); });
    connect(FE_DateEdit, &QLineEdit::editingFinished, this, [this] {
        FE_Offset->setText(FE_DateEdit->text());
        ScrollStep(EndYearFromBox(FE_Offset->text().toInt()));
    });
}

void TF_RecordList::ApplyTexts() {
    for (QAction* action : ToolBar->actions()) {
        if (const int text = action->data().toInt(); text > 0) {
            action->setText(LoadText(text));
        }
    }
    SB_ShowMeanOnly->setToolTip(LoadText(TextShowMeanOnly));
    SB_GroupLock->setToolTip(LoadText(TextLockGroups));
}

void TF_RecordList::ScrollStep(int endYear) {
    if (!Rebuilding) {
        Done(RedateSample(*Project(), CurrentFocus, endYear));
        UpdateEndYear();
    }
}

void TF_RecordList::UpdateEndYear() {
    const TRecord* record = EndYearRecord(CurrentFocus);
    const bool shown = record && FocusStillExists();
    const QSignalBlocker blockScroll(SB_Offset);
    SB_Offset->setEnabled(shown);
    FE_Offset->setEnabled(shown);
    FE_DateEdit->setEnabled(shown);
    if (!shown) {
        FE_Offset->clear();
        FE_DateEdit->clear();
        return;
    }
    SB_Offset->setValue(record->EndYear());
    FE_Offset->setText(QString::number(record->EndYear()));
    FE_DateEdit->setText(QString::number(DisplayYear(record->EndYear())));
}

void TF_RecordList::UpdateControls() {
    TProject* project = Project();
    const bool open = project != nullptr;
    TGroup* active = open ? project->ActiveGroup : nullptr;
    SB_Mean->setEnabled(active && project->CountMembers(active) > 0);
    SB_Mean->setChecked(active && active->HasMeanValue);
    SB_SwapRefSample->setEnabled(open && project->HasReferenceAndSample());
    SB_Sync->setEnabled(open && project->HasReferenceAndSample() && !SyncWindowOpen);
    SB_CheckState->setEnabled(open && project->Reference);
    if (SB_CheckState->isChecked() && !SB_CheckState->isEnabled()) {
        SB_CheckState->setChecked(false);
        SB_CheckStateClick(false);
    }
    for (QAction* action : {SB_Reference, SB_Sample, SB_X, SB_UnX, SB_UseMarker, SB_Sort, SB_Filter,
                            SB_Info, SB_GroupLock, SB_ShowMeanOnly}) {
        action->setEnabled(open);
    }
    const TRecord* focused = CurrentFocus.Record;
    SB_UseMarker->setChecked(focused && focused->UseValidRingsOnly);
    StatusPanel->setText(active ? QStringLiteral("       ") + active->Name + QStringLiteral(" [") +
                                      QString::number(project->CountRecords(active)) +
                                      LoadText(TextRecordsEnd)
                                : QString());
    UpdateEndYear();
}

// ---------------------------------------------------------------------------------------------
// Tree

void TF_RecordList::Refresh() {
    ApplyTexts();
    Rebuilding = true;
    TProject* project = Project();
    if (!FocusStillExists()) {
        CurrentFocus = {};
    }
    Model->Rebuild(project, SB_ShowMeanOnly->isChecked());
    VST->setColumnHidden(TRecordListModel::ColumnMembers, !Settings().RecListDisplayGroupMembers);
    RestoreTreeState();
    setWindowTitle(QString::number(Model->NodeCount() - 1) + LoadText(TextObjects));
    Rebuilding = false;
    UpdateControls();
}

bool TF_RecordList::FocusStillExists() const {
    if (CurrentFocus.Group) {
        return Model->Project() == Project() && Model->IndexOfGroup(CurrentFocus.Group).isValid();
    }
    if (CurrentFocus.Record) {
        const TProject* project = Project();
        if (!project) {
            return false;
        }
        if (project->IndexOfRecord(CurrentFocus.Record) >= 0) {
            return true;
        }
        return std::any_of(project->Groups.begin(), project->Groups.end(), [this](const auto& g) {
            return g->MeanValue.get() == CurrentFocus.Record;
        });
    }
    return false;
}

void TF_RecordList::RestoreTreeState() {
    TProject* project = Project();
    if (!project) {
        return;
    }
    QItemSelection selection;
    const auto select = [&selection, this](const QModelIndex& index) {
        selection.select(index, index.siblingAtColumn(TRecordListModel::ColumnCount - 1));
    };
    for (const auto& group : project->Groups) {
        const QModelIndex index = Model->IndexOfGroup(group.get());
        if (group->Locked) {
            group->Expanded = false;
        }
        VST->setExpanded(index, group->Expanded);
        if (group->Selected) {
            select(index);
        }
    }
    // Walk the records under each group once: a lookup per record would be quadratic.
    for (int row = 0; row < Model->rowCount({}); ++row) {
        std::vector<QModelIndex> pending{Model->index(row, 0, {})};
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            for (int child = 0; child < Model->rowCount(parent); ++child) {
                const QModelIndex index = Model->index(child, 0, parent);
                if (Model->Kind(index) == TRecordListModel::TKind::Group) {
                    pending.push_back(index);
                } else if (Model->RecordAt(index)->Selected) {
                    select(index);
                }
            }
        }
    }
    VST->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    const QModelIndex focus = CurrentFocus.Group ? Model->IndexOfGroup(CurrentFocus.Group)
                                                 : Model->IndexOfRecord(CurrentFocus.Record);
    if (focus.isValid()) {
        VST->selectionModel()->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
    }
}

void TF_RecordList::FocusRecord(TRecord* record) {
    TProject* project = Project();
    if (!project || !record) {
        return;
    }
    CurrentFocus = {nullptr, record};
    if (record->Owner) {
        project->ActiveGroup = record->Owner;
    }
    Refresh();
}

void TF_RecordList::PutValidRingsButtonDown() {
    SB_UseMarker->setChecked(true);
}

bool TF_RecordList::ValidRingsButtonDown() const {
    return SB_UseMarker->isChecked();
}

void TF_RecordList::ShowRecordMenu(TRecord* record, const QPoint& globalPosition) {
    TProject* project = Project();
    if (!project || !record || VST->selectionMode() == QAbstractItemView::NoSelection) {
        return; // the record editor is open
    }
    FocusRecord(record);
    QMenu* menu = RecordMenu(record, project->CountSelectedRecords(project->ActiveGroup));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void TF_RecordList::SetEditorOpen(bool open) {
    VST->setSelectionMode(open ? QAbstractItemView::NoSelection
                               : QAbstractItemView::ExtendedSelection);
}

void TF_RecordList::Done(bool changed) {
    if (changed) {
        Refresh();
        emit ProjectChanged();
    } else {
        UpdateControls();
    }
}

void TF_RecordList::VSTCurrentChanged(const QModelIndex& current) {
    if (Rebuilding || !current.isValid()) {
        return;
    }
    CurrentFocus = {Model->GroupAt(current), Model->RecordAt(current)};
    if (TGroup* group = FocusGroup(CurrentFocus)) {
        Project()->ActiveGroup = group;
    }
    UpdateControls();
}

void TF_RecordList::VSTSelectionChanged() {
    TProject* project = Project();
    if (Rebuilding || !project) {
        return;
    }
    project->ClearSelection();
    for (const QModelIndex& index : VST->selectionModel()->selectedRows()) {
        if (TGroup* group = Model->GroupAt(index)) {
            group->Selected = true;
            group->MeanValue->Selected = group->Locked;
        } else if (TRecord* record = Model->RecordAt(index)) {
            record->Selected = true;
        }
    }
    emit ProjectChanged(); // the graphs mark the selection
}

void TF_RecordList::VSTExpansionChanged(const QModelIndex& index, bool expanded) {
    TGroup* group = Model->GroupAt(index);
    if (Rebuilding || !group) {
        return;
    }
    if (group->Locked && expanded) {
        VST->collapse(index); // a locked group stands for its mean value
        return;
    }
    group->Expanded = expanded;
}

void TF_RecordList::VSTCheckClicked(const QModelIndex& index) {
    CurrentFocus = {Model->GroupAt(index), Model->RecordAt(index)};
    Done(CheckCommand(*Project(), CurrentFocus, true));
}

void TF_RecordList::VSTFilterClicked(TRecord* record) {
    TProject& project = *Project();
    if (!GuardNotFixed(project, record->Owner)) {
        return;
    }
    // The raw values stay; the values follow the switch.
    record->Filter = !record->Filter;
    ReapplyFilter(*record);
    RebuildMeans(project, record->Owner, true, MeanOptionsFromSettings());
    project.Modified = true;
    Done(true);
}

void TF_RecordList::VSTHeaderClick(int column) {
    static const std::map<int, TSortKey> keys = {
        {TRecordListModel::ColumnLabel, TSortKey::Keycode},
        {TRecordListModel::ColumnLength, TSortKey::Length},
        {TRecordListModel::ColumnFilter, TSortKey::FilterId},
        {TRecordListModel::ColumnQuality, TSortKey::Quality}};
    const auto found = keys.find(column);
    if (found == keys.end() || !Project()) {
        return;
    }
    Done(SortObjects(*Project(), found->second, TSortScope::CurrentGroup, SortAscending));
    SortAscending = !SortAscending;
}

bool TF_RecordList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VST && event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
            VSTKeyPress(key);
            return true;
        }
        // The tree would only move its cursor without selecting; the YT graph shifts the
        // selected curves.
        if ((press->modifiers() & Qt::ControlModifier) &&
            (key == Qt::Key_Up || key == Qt::Key_Down)) {
            emit KeyForGraph(press);
            return true;
        }
    }
    if (watched == VST->viewport() && event->type() == QEvent::MouseMove &&
        SB_CheckState->isChecked()) {
        CompareUnderCursor(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    if (watched == StatusPanel && event->type() == QEvent::MouseButtonDblClick) {
        GroupPropertiesCommand();
        return true;
    }
    if ((watched == FE_Offset || watched == FE_DateEdit) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit static_cast<QLineEdit*>(watched)->editingFinished(); // Escape counts as Enter
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TF_RecordList::keyPressEvent(QKeyEvent* event) {
    emit KeyForGraph(event);
}

void TF_RecordList::keyReleaseEvent(QKeyEvent* event) {
    emit KeyForGraph(event);
}

void TF_RecordList::VSTKeyPress(int key) {
    if (!Project()) {
        return;
    }
    if (key == Qt::Key_Insert) {
        if (GuardNotFixed(*Project())) {
            CreateGroupCommand(true);
        }
        return;
    }
    DeleteKeyCommand();
}

void TF_RecordList::DeleteKeyCommand() {
    TProject& project = *Project();
    const bool groupsSelected = project.CountSelectedGroups() > 0;
    if (project.CountSelectedRecords() == 0) {
        if (groupsSelected) {
            Done(DeleteGroupCommand(project, project.ActiveGroup));
        }
        return;
    }
    if (!GuardNotFixed(project)) {
        return;
    }
    bool changed = DeleteSelectedRecords(project, CountSelectedNodes());
    if (groupsSelected && project.ActiveGroup) {
        changed = DeleteGroupCommand(project, project.ActiveGroup) || changed;
    }
    Done(changed);
}

int TF_RecordList::CountSelectedNodes() const {
    return static_cast<int>(VST->selectionModel()->selectedRows().size());
}

// ---------------------------------------------------------------------------------------------
// Comparison cursor

void TF_RecordList::SB_CheckStateClick(bool down) {
    if (down) {
        SyncWindow().CloseForNewPair();
    }
    VST->viewport()->setMouseTracking(down);
    VST->viewport()->setCursor(down ? Qt::WhatsThisCursor : Qt::ArrowCursor);
    if (!down && ComparisonPanel) {
        ComparisonPanel->hide();
    }
    ComparedRecord = nullptr;
}

void TF_RecordList::CompareUnderCursor(const QPoint& position) {
    const QModelIndex index = VST->indexAt(position);
    TRecord* record =
        Model->Kind(index) == TRecordListModel::TKind::Record ? Model->RecordAt(index) : nullptr;
    if (record == ComparedRecord) {
        return;
    }
    ComparedRecord = record;
    if (!ComparisonPanel) {
        ComparisonPanel = new QLabel(VST->viewport());
        ComparisonPanel->setFrameShape(QFrame::Box);
        ComparisonPanel->setAutoFillBackground(true);
        ComparisonPanel->setTextFormat(Qt::RichText);
    }
    ComparisonPanel->hide(); // moving the mouse hides the panel
    if (!record || !Project() || !Project()->Reference || record == Project()->Reference) {
        return;
    }
    const TStatisticsPanel panel = CompareWithReference(*Project(), *record);
    const auto line = [](const QString& caption, const QString& value, bool reached) {
        const QString shown = value.toHtmlEscaped();
        return QStringLiteral("<tr><td>") + caption + QStringLiteral("</td><td") +
               (reached ? QStringLiteral(" bgcolor=\"yellow\">") : QStringLiteral(">")) + shown +
               QStringLiteral("</td></tr>");
    };
    ComparisonPanel->setText(
        QStringLiteral("<table>") + line(QStringLiteral("TBP"), panel.TBP, panel.TBPReached) +
        line(QStringLiteral("THO"), panel.THO, panel.THOReached) +
        line(QStringLiteral("GL"), panel.Gleichlauf, panel.GleichlaufReached) +
        line(QStringLiteral("OVL"), panel.Overlap, false) +
        line(panel.SlotCaption, panel.Slot, panel.SlotReached) + QStringLiteral("</table>"));
    ComparisonPanel->adjustSize();
    ComparisonPanel->move(position + QPoint(12, 12));
    ComparisonPanel->show();
}

// ---------------------------------------------------------------------------------------------
// Menus

void TF_RecordList::VSTContextMenu(const QPoint& position) {
    TProject* project = Project();
    if (!project) {
        return;
    }
    const QModelIndex index = VST->indexAt(position);
    if (index.isValid() && !VST->selectionModel()->isSelected(index)) {
        VST->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    }
    QMenu* menu = nullptr;
    if (!index.isValid()) {
        menu = ProjectMenu();
    } else if (TGroup* group = Model->GroupAt(index)) {
        menu = project->CountSelectedGroups() > 1 ? GroupsMenu() : GroupMenu(group);
    } else if (Model->Kind(index) == TRecordListModel::TKind::MeanValue) {
        menu = MeanValueMenu(Model->RecordAt(index)->Owner);
    } else {
        menu =
            RecordMenu(Model->RecordAt(index), project->CountSelectedRecords(project->ActiveGroup));
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(VST->viewport()->mapToGlobal(position));
}

QMenu* TF_RecordList::ProjectMenu() {
    auto* menu = new QMenu(this);
    AddAction(menu, TextCreateGroup, [this] { CreateGroupCommand(false); });
    AddAction(menu, TextCopy, [this] { emit CopyRequested(); });
    AddPasteAction(menu);
    AddAction(menu, TextSelectAll, [this] {
        for (const auto& record : Project()->Records) {
            record->Selected = true;
        }
        Done(true);
    });
    menu->addMenu(DisplayOptionsMenu(menu));
    AddAction(menu, TextCloseProject, [this] { emit CloseProjectRequested(); });
    return menu;
}

void TF_RecordList::AddPasteAction(QMenu* menu) {
    AddAction(menu, TextPaste, [this] {
        emit PasteRequested();
    })->setEnabled(PasteAvailable && PasteAvailable());
}

QMenu* TF_RecordList::DisplayOptionsMenu(QMenu* parent) {
    auto* menu = new QMenu(LoadText(TextDisplay), parent);
    TSettings& options = Settings();
    bool* switches[] = {&options.RecListDisplayKeycode,  &options.RecListDisplayLength,
                        &options.RecListDisplayLocation, &options.RecListDisplaySpecies,
                        &options.RecListDisplaySapwood,  &options.RecListDisplayEndYear};
    const int texts[] = {TextShowKeycodes,   TextShowLength,     TextShowLength + 1,
                         TextShowLength + 2, TextShowLength + 3, TextShowLength + 4};
    for (size_t i = 0; i < std::size(switches); ++i) {
        bool* value = switches[i];
        AddToggle(menu, texts[i], *value, [this, value] {
            *value = !*value;
            Refresh();
        });
    }
    AddToggle(menu, TextShowGroupMembers, options.RecListDisplayGroupMembers, [this] {
        Settings().RecListDisplayGroupMembers = !Settings().RecListDisplayGroupMembers;
        Refresh();
    });
    menu->setToolTip(LoadText(TextDisplayOptions));
    return menu;
}

void TF_RecordList::AddMoveMenu(QMenu* menu, int title, int firstItem,
                                const std::function<bool(TMove)>& move) {
    QMenu* moves = menu->addMenu(LoadText(title));
    const TMove order[] = {TMove::Up, TMove::Down, TMove::Top, TMove::Bottom};
    for (int i = 0; i < 4; ++i) {
        const TMove each = order[i];
        AddAction(moves, firstItem + i, [this, move, each] { Done(move(each)); });
    }
}

QMenu* TF_RecordList::GroupMenu(TGroup* group) {
    auto* menu = new QMenu(this);
    TProject& project = *Project();
    project.ActiveGroup = group;
    AddAction(menu, TextCreateSubGroup, [this] { CreateGroupCommand(true); });
    AddAction(menu, TextGroupProperties, [this] { GroupPropertiesCommand(); });
    AddAction(menu, TextDeleteGroup,
              [this, group] { Done(DeleteGroupCommand(*Project(), group)); });
    AddAction(menu, TextMoveGroup, [this, group] { MoveGroupCommand(group); });
    AddAction(menu, TextSortGroup, [this] { SortCommand(TSortScope::CurrentGroup); });
    menu->addSeparator();
    AddToggle(menu, TextMeanAsChrono, group->IsChrono,
              [this, group] { Done(ToggleChrono(*Project(), group)); });
    AddToggle(menu, TextVisible, group->Visible,
              [this, group] { Done(ToggleVisible(*Project(), group)); });
    AddToggle(menu, TextFix, group->Fixed, [this, group] { Done(ToggleFixed(*Project(), group)); });
    AddToggle(menu, TextGroupLock, group->Locked, [this, group] {
        Done(ToggleLocked(*Project(), group));
    })->setEnabled(group->HasMeanValue);
    AddToggle(menu, TextShowMeanOnly, group->ShowMeanOnly,
              [this, group] { Done(ToggleShowMeanOnly(*Project(), group)); });
    menu->addSeparator();
    AddAction(menu, TextCheckAll, [this, group] { Done(SetGroupChecks(*Project(), group, true)); });
    AddAction(menu, TextUncheckAll,
              [this, group] { Done(SetGroupChecks(*Project(), group, false)); });
    AddAction(menu, TextMakeParent, [this, group] {
        Done(MakeGroupParent(*Project(), group));
    })->setEnabled(group->Parent != nullptr);
    AddMoveMenu(menu, TextMoveGroupMenu, TextGroupOneUp,
                [this, group](TMove move) { return MoveGroup(*Project(), group, move); });
    AddAction(menu, TextSelectGroupRecords,
              [this, group] { Done(SelectGroupRecords(*Project(), group)); });
    return menu;
}

QMenu* TF_RecordList::GroupsMenu() {
    auto* menu = new QMenu(this);
    AddAction(menu, TextToggleGroupType, [this] { Done(ToggleSelectedGroupTypes(*Project())); });
    AddAction(menu, TextLockGroups, [this] { Done(LockSelectedGroups(*Project())); });
    AddAction(menu, TextShowMeanOnly, [this] { Done(ToggleSelectedGroupsMeanOnly(*Project())); });
    AddAction(menu, TextHideGroups, [this] { Done(SetSelectedGroupsVisible(*Project(), false)); });
    AddAction(menu, TextShowGroups, [this] { Done(SetSelectedGroupsVisible(*Project(), true)); });
    AddAction(menu, TextExpand, [this] { Done(SetSelectedGroupsExpanded(*Project(), true)); });
    AddAction(menu, TextCollapse, [this] { Done(SetSelectedGroupsExpanded(*Project(), false)); });
    AddAction(menu, TextDeleteGroups, [this] { Done(DeleteSelectedGroups(*Project())); });
    return menu;
}

QMenu* TF_RecordList::MeanValueMenu(TGroup* group) {
    auto* menu = new QMenu(this);
    AddAction(menu, TextConvertMean, [this, group] { ConvertMeanCommand(group); });
    AddAction(menu, TextDeleteMean, [this, group] { Done(DeleteMeanValue(*Project(), group)); });
    AddAction(menu, TextDisplayRecord,
              [this, group] { emit DisplayRequested(group->MeanValue.get()); });
    return menu;
}

QMenu* TF_RecordList::RecordMenu(TRecord* record, int selectedCount) {
    auto* menu = new QMenu(this);
    AddAction(menu, TextDeleteRecords, [this] { DeleteKeyCommand(); });
    AddAction(menu, TextMoveToGroup, [this] { MoveRecordsCommand(); });
    AddMoveMenu(menu, TextMoveRecordMenu, TextRecordOneUp,
                [this, record](TMove move) { return MoveRecord(*Project(), record, move); });
    AddToggle(menu, record->Locked ? TextUnlock : TextRecordLock, record->Locked,
              [this, record] { Done(ToggleRecordLocked(*Project(), record)); });
    if (selectedCount > 1) {
        AddAction(menu, TextEditHeaders, [this] { EditHeadersOfSelection(); });
    } else {
        AddAction(menu, TextRecordProperties, [this, record] { EditRecordProperties(record); });
    }
    AddAction(menu, TextRename, [this] { VST->edit(VST->currentIndex()); });
    AddAction(menu, TextCopy, [this] { emit CopyRequested(); });
    AddPasteAction(menu);
    AddAction(menu, TextDisplayRecord, [this, record] { emit DisplayRequested(record); });
    return menu;
}

// ---------------------------------------------------------------------------------------------
// Commands with dialogs

TF_EditRecord* TF_RecordList::Editor() {
    if (!RecordEditor) {
        RecordEditor = new TF_EditRecord(this);
        connect(RecordEditor, &TF_EditRecord::Applied, this, &TF_RecordList::ProjectChanged);
    }
    return RecordEditor;
}

bool TF_RecordList::EditorAvailable() {
    // The main window's sample command keeps the editor open without waiting.
    if (Editor()->IsEditing()) {
        ShowMessage(LoadText(TextCloseEditorFirst));
        return false;
    }
    return true;
}

void TF_RecordList::CreateGroupCommand(bool subGroup) {
    TProject& project = *Project();
    TGroup* previous = project.ActiveGroup;
    TGroup* group = CreateGroup(project, subGroup ? previous : nullptr);
    if (!group) {
        return;
    }
    TF_EditGroup dialog(this);
    if (!dialog.Edit(project, *group)) {
        DiscardNewGroup(project, group, previous);
    }
    Refresh();
    emit ProjectChanged();
}

void TF_RecordList::GroupPropertiesCommand() {
    TProject* project = Project();
    if (!project || !project->ActiveGroup || !GuardNotFixed(*project)) {
        return;
    }
    TF_EditGroup dialog(this);
    if (dialog.Edit(*project, *project->ActiveGroup)) {
        RebuildMeans(*project, project->ActiveGroup, true, MeanOptionsFromSettings());
        project->Modified = true;
        Done(true);
    }
}

void TF_RecordList::SortCommand(TSortScope scope) {
    TF_Sort dialog(this);
    Done(dialog.Run(*Project(), scope));
}

void TF_RecordList::MoveGroupCommand(TGroup* group) {
    if (!GuardNotFixed(*Project(), group)) {
        return;
    }
    TF_SelectGroup dialog(this);
    TGroup* target = dialog.Choose(*Project(), group);
    Done(target && MoveGroupToGroup(*Project(), group, target, CountSelectedNodes()));
}

void TF_RecordList::MoveRecordsCommand() {
    TProject& project = *Project();
    if (!GuardNotLocked(project) || !GuardNotFixed(project)) {
        return;
    }
    TF_SelectGroup dialog(this);
    TGroup* target = dialog.Choose(project, nullptr);
    Done(target && MoveRecordsToGroup(project, target, CountSelectedNodes()));
}

void TF_RecordList::EditRecordProperties(TRecord* record) {
    TProject& project = *Project();
    if (record == project.Sample) {
        emit EditSampleRequested();
        return;
    }
    if (!EditorAvailable()) {
        return;
    }
    TRecord& scratch = ScratchRecord();
    CopyRecord(record, &scratch);
    SetEditorOpen(true);
    const int result = Editor()->Execute(&scratch, &scratch, ModeEditRecord);
    SetEditorOpen(false);
    Done(result != ModeCancelled && WriteBackRecord(project, scratch, record));
}

void TF_RecordList::EditHeadersOfSelection() {
    TProject& project = *Project();
    if (!EditorAvailable()) {
        return;
    }
    TRecord untouched;
    untouched.Keycode = MultipleEditKeycode();
    TRecord edited;
    CopyRecord(&untouched, &edited);
    SetEditorOpen(true);
    const int result = Editor()->Execute(&edited, &edited, ModeEditRecord);
    SetEditorOpen(false);
    if (result != ModeCancelled) {
        ApplyMultipleHeaderEdit(project, untouched, edited);
    }
    FinishMultipleHeaderEdit(project);
    Done(true);
}

void TF_RecordList::ConvertMeanCommand(TGroup* group) {
    TProject& project = *Project();
    if (!EditorAvailable()) {
        return;
    }
    TRecord* record = ConvertMeanToRecord(project, group);
    if (!record) {
        return;
    }
    TRecord& scratch = ScratchRecord();
    CopyRecord(record, &scratch);
    SetEditorOpen(true);
    const int result = Editor()->Execute(&scratch, &scratch, ModeEditRecord);
    SetEditorOpen(false);
    if (result != ModeCancelled) {
        WriteBackRecord(project, scratch, record);
    }
    Done(true);
}
