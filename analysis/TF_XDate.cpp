#include "analysis/TF_XDate.h"

#include "analysis/R4_AssistantWidgets.h"
#include "analysis/R4_Means.h"
#include "analysis/R4_Sync.h"
#include "formats/R4_TextFile.h"
#include "formats/TF_SheetGrid.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_SettingsStore.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Folders.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_WindowDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <unordered_set>

namespace {

enum : int {
    TextMSExcel = 36,
    TextResetRoles = 601,
    TextContinueQuestion = 602,
    TextCancel = 2001,
    TextContinue = 2007,
    TextBack = 2008,
    TextWelcome = 5801,
    TextCancelSynchronization = 9302,
    TextSettings = 9304,
    TextOverlap = 34040,
    TextCaption = 35500,
    TextHelpsCalculating = 35501,
    TextSynchronisationResults = 35502,
    TextDontDisplayAgain = 35503,
    TextSelectFunction = 35504,
    TextResultsPresented = 35505,
    TextFunctions = 35506,    ///< three function texts
    TextFunctionHelp = 35509, ///< their three help texts
    TextSelectRecords = 35512,
    TextSelectReferencesSamples = 35513,
    TextSelectListed = 35514,
    TextReferences = 35515,
    TextSamples = 35516,
    TextRecordsSelected = 35517,
    TextStatisticsSettings = 35518,
    TextSelectThresholds = 35519,
    TextThresholds = 35520,
    TextUseThresholds = 35521,
    TextCombination = 35522,
    TextAnd = 35523,
    TextOr = 35524,
    TextShowTheBest = 35525,
    TextPositions = 35526,
    TextFormatReport = 35528,
    TextSetupOutput = 35529,
    TextWriteHeader = 35530,
    TextCreateRecordList = 35531,
    TextSyncResults = 35532,
    TextSpacerLine = 35533,
    TextFormat = 35534,
    TextExcel = 35535,
    TextText = 35536,
    TextResult = 35537,
    TextSave = 35538,
    TextZoom = 35540,
    TextTabstops = 35541,
    TextProcessing = 35544,
    TextTextFilter = 35545,
    TextMoveUp = 35547,
    TextMoveDown = 35548,
    TextMoveToTop = 35549,
    TextMoveToBottom = 35550,
    TextAvailable = 35551,
    TextSelected = 35552,
    TextCannotWrite = 33519,
};

constexpr int HelpContext = 43;
constexpr int ItemIdRole = Qt::UserRole;

constexpr double HeadingScale = 1.3;

QLabel* TextLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

QDoubleSpinBox* ThresholdField(QWidget* parent) {
    auto* field = new QDoubleSpinBox(parent);
    field->setDecimals(2);
    field->setRange(-1e6, 1e6);
    return field;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The trees: the record list's tree with a check box at every record and mean value

/// The checks live here, not in the records: they choose the report's records only.
class TCheckedRecordsModel : public QIdentityProxyModel {
public:
    TCheckedRecordsModel(TRecordListModel* tree, QObject* parent)
        : QIdentityProxyModel(parent), Tree(tree) {
        setSourceModel(tree);
    }

    int columnCount(const QModelIndex& parent) const override {
        return sourceModel()->columnCount(mapToSource(parent)) > 0 ? 1 : 0;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (RecordAt(index)) {
            flags |= Qt::ItemIsUserCheckable;
        }
        return flags;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::CheckStateRole) {
            const TRecord* record = RecordAt(index);
            return record ? QVariant(Checked.count(record) ? Qt::Checked : Qt::Unchecked)
                          : QVariant();
        }
        return QIdentityProxyModel::data(index, role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const TRecord* record = RecordAt(index);
        if (role != Qt::CheckStateRole || !record) {
            return false;
        }
        if (value.toInt() == Qt::Checked) {
            Checked.insert(record);
        } else {
            Checked.erase(record);
        }
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    int CheckedCount() const { return static_cast<int>(Checked.size()); }
    void Clear() { Checked.clear(); }
    /// Drops the checks of records the tree no longer shows.
    void KeepShown() {
        std::unordered_set<const TRecord*> shown;
        for (const TRecord* record : InTreeOrder(false)) {
            if (Checked.count(record)) {
                shown.insert(record);
            }
        }
        Checked = std::move(shown);
    }
    /// The checked records (or all records) in tree order.
    std::vector<const TRecord*> InTreeOrder(bool checkedOnly = true) const {
        std::vector<const TRecord*> records;
        Collect(QModelIndex(), checkedOnly, records);
        return records;
    }

private:
    const TRecord* RecordAt(const QModelIndex& index) const {
        return Tree->RecordAt(mapToSource(index));
    }
    void Collect(const QModelIndex& parent, bool checkedOnly,
                 std::vector<const TRecord*>& records) const {
        for (int row = 0; row < rowCount(parent); ++row) {
            const QModelIndex child = index(row, 0, parent);
            const TRecord* record = RecordAt(child);
            if (record && (!checkedOnly || Checked.count(record))) {
                records.push_back(record);
            }
            Collect(child, checkedOnly, records);
        }
    }

    TRecordListModel* Tree;
    std::unordered_set<const TRecord*> Checked;
};

// ---------------------------------------------------------------------------------------------
// The item lists: available and selected, moved by buttons or double click

class TItemListPair : public QWidget {
public:
    TItemListPair(const QString& name, QWidget* parent) : QWidget(parent) {
        LB_Available = new QListWidget(this);
        LB_Selected = new QListWidget(this);
        LB_Available->setObjectName(QStringLiteral("LB_Available") + name);
        LB_Selected->setObjectName(QStringLiteral("LB_Selected") + name);
        L_Available = new QLabel(this);
        L_Selected = new QLabel(this);
        B_Add = new QPushButton(QStringLiteral(">"), this);
        B_Remove = new QPushButton(QStringLiteral("<"), this);
        for (QPushButton* button : {B_Add, B_Remove}) {
            button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("MM")) +
                                  16);
        }
        connect(B_Add, &QPushButton::clicked, this, [this] { Move(LB_Available, LB_Selected); });
        connect(B_Remove, &QPushButton::clicked, this, [this] { Move(LB_Selected, LB_Available); });
        connect(LB_Available, &QListWidget::itemDoubleClicked, this,
                [this] { Move(LB_Available, LB_Selected); });
        connect(LB_Selected, &QListWidget::itemDoubleClicked, this,
                [this] { Move(LB_Selected, LB_Available); });
        BuildMenu();
        auto* buttons = new QVBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(B_Add);
        buttons->addWidget(B_Remove);
        buttons->addStretch(1);
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(L_Available, 0, 0);
        layout->addWidget(L_Selected, 0, 2);
        layout->addWidget(LB_Available, 1, 0);
        layout->addLayout(buttons, 1, 1);
        layout->addWidget(LB_Selected, 1, 2);
    }

    void ApplyTexts() {
        L_Available->setText(LoadText(TextAvailable));
        L_Selected->setText(LoadText(TextSelected));
        const int texts[] = {TextMoveUp, TextMoveDown, TextMoveToTop, TextMoveToBottom};
        for (int i = 0; i < 4; ++i) {
            PM_Selected->actions().at(i)->setText(LoadText(texts[i]));
        }
    }
    void Set(const std::vector<TCrossDatingItem>& available,
             const std::vector<TCrossDatingItem>& selected) {
        Fill(LB_Available, available);
        Fill(LB_Selected, selected);
    }
    std::vector<TCrossDatingItem> Available() const { return Items(LB_Available); }
    std::vector<TCrossDatingItem> Selected() const { return Items(LB_Selected); }
    /// Gives the item with this id a new text (the slot statistic after a settings change).
    void Rename(int id, const QString& text) {
        for (QListWidget* list : {LB_Available, LB_Selected}) {
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->data(ItemIdRole).toInt() == id) {
                    list->item(row)->setText(text);
                }
            }
        }
    }

private:
    void BuildMenu() {
        PM_Selected = new QMenu(this);
        const std::function<int(int row, int count)> targets[] = {
            [](int row, int) { return row - 1; },
            [](int row, int) { return row + 1; },
            [](int, int) { return 0; },
            [](int, int count) { return count - 1; },
        };
        for (const auto& target : targets) {
            QAction* action = PM_Selected->addAction(QString());
            connect(action, &QAction::triggered, this, [this, target] {
                const int row = LB_Selected->currentRow();
                const int to = target(row, LB_Selected->count());
                if (row < 0 || to < 0 || to >= LB_Selected->count() || to == row) {
                    return;
                }
                LB_Selected->insertItem(to, LB_Selected->takeItem(row));
                LB_Selected->setCurrentRow(to);
            });
        }
        LB_Selected->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(LB_Selected, &QListWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PM_Selected->popup(LB_Selected->mapToGlobal(at)); });
    }
    static void Fill(QListWidget* list, const std::vector<TCrossDatingItem>& items) {
        list->clear();
        for (const TCrossDatingItem& item : items) {
            auto* entry = new QListWidgetItem(item.Caption, list);
            entry->setData(ItemIdRole, item.Id);
        }
    }
    static std::vector<TCrossDatingItem> Items(const QListWidget* list) {
        std::vector<TCrossDatingItem> items;
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* entry = list->item(row);
            items.push_back(
                {entry->text(), static_cast<std::uint16_t>(entry->data(ItemIdRole).toInt())});
        }
        return items;
    }
    static void Move(QListWidget* from, QListWidget* to) {
        const int row = from->currentRow();
        if (row < 0) {
            return;
        }
        to->addItem(from->takeItem(row));
        to->setCurrentRow(to->count() - 1);
    }

    QListWidget* LB_Available = nullptr;
    QListWidget* LB_Selected = nullptr;
    QLabel* L_Available = nullptr;
    QLabel* L_Selected = nullptr;
    QPushButton* B_Add = nullptr;
    QPushButton* B_Remove = nullptr;
    QMenu* PM_Selected = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The window

TF_XDate::TF_XDate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TF_XDate"));
    SetHelpContext(*this, HelpContext);
    setModal(true);
    Pages = new QStackedWidget(this);
    Pages->addWidget(BuildWelcome());
    Pages->addWidget(BuildFunction());
    Pages->addWidget(BuildRecords());
    Pages->addWidget(BuildStatistics());
    Pages->addWidget(BuildFormat());
    Pages->addWidget(BuildResult());
    QHBoxLayout* buttons = AssistantButtonRow(*this, B_Back, B_Continue, B_Cancel);
    connect(B_Back, &QPushButton::clicked, this, &TF_XDate::B_BackClick);
    connect(B_Continue, &QPushButton::clicked, this, &TF_XDate::B_ContinueClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TF_XDate::B_CancelClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    resize(720, 520);
}

TF_XDate::~TF_XDate() = default;

QWidget* TF_XDate::BuildWelcome() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    L_Welcome = AssistantHeading(page, HeadingScale);
    L_WelcomeText = TextLabel(page);
    CB_Welcome = new QCheckBox(page);
    CB_Welcome->setObjectName(QStringLiteral("CB_Welcome"));
    layout->addWidget(L_Welcome);
    layout->addWidget(L_WelcomeText);
    layout->addStretch(1);
    layout->addWidget(CB_Welcome);
    return page;
}

QWidget* TF_XDate::BuildFunction() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    L_FunctionHeader = AssistantHeading(page, HeadingScale);
    L_FunctionText = TextLabel(page);
    LB_Function = new QListWidget(page);
    LB_Function->setObjectName(QStringLiteral("LB_Function"));
    for (int i = 0; i < 3; ++i) {
        LB_Function->addItem(QString());
    }
    L_FunctionHelp = TextLabel(page);
    connect(LB_Function, &QListWidget::currentRowChanged, this, [this] {
        UpdateFunctionHelp();
        UpdateButtons();
    });
    layout->addWidget(L_FunctionHeader);
    layout->addWidget(L_FunctionText);
    layout->addWidget(LB_Function, 1);
    layout->addWidget(L_FunctionHelp);
    return page;
}

QWidget* TF_XDate::BuildRecords() {
    auto* page = new QWidget(this);
    L_RecordsHeader = AssistantHeading(page, HeadingScale);
    L_RecordsText = TextLabel(page);
    auto tree = [this, page](const QString& name, TRecordListModel*& model,
                             TCheckedRecordsModel*& checks, QTreeView*& view, QLabel*& title,
                             QLabel*& count) {
        auto* pane = new QWidget(page);
        model = new TRecordListModel(this);
        checks = new TCheckedRecordsModel(model, this);
        view = new QTreeView(pane);
        view->setObjectName(name);
        view->setModel(checks);
        view->setHeaderHidden(true);
        view->setUniformRowHeights(true);
        title = new QLabel(pane);
        count = new QLabel(pane);
        connect(checks, &QAbstractItemModel::dataChanged, this, &TF_XDate::UpdateCounts);
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(title);
        layout->addWidget(view, 1);
        layout->addWidget(count);
        return pane;
    };
    QWidget* references = tree(QStringLiteral("VST_References"), ReferenceTree, ReferenceChecks,
                               VST_References, L_References, L_ReferenceCount);
    SamplePane = tree(QStringLiteral("VST_Samples"), SampleTree, SampleChecks, VST_Samples,
                      L_Samples, L_SampleCount);
    auto* trees = new QHBoxLayout;
    trees->addWidget(references, 1);
    trees->addWidget(SamplePane, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(L_RecordsHeader);
    layout->addWidget(L_RecordsText);
    layout->addLayout(trees, 1);
    return page;
}

QWidget* TF_XDate::BuildStatistics() {
    auto* page = new QWidget(this);
    L_StatisticsHeader = AssistantHeading(page, HeadingScale);
    L_StatisticsText = TextLabel(page);
    GB_Thresholds = new QGroupBox(page);
    CB_UseThresholds = new QCheckBox(GB_Thresholds);
    CB_UseThresholds->setObjectName(QStringLiteral("CB_UseThresholds"));
    auto* grid = new QGridLayout(GB_Thresholds);
    grid->addWidget(CB_UseThresholds, 0, 0, 1, 2);
    const std::tuple<QCheckBox**, QDoubleSpinBox**, const char*> rows[] = {
        {&CB_OL, &E_OL, "OL"}, {&CB_BP, &E_BP, "BP"},          {&CB_HO, &E_HO, "HO"},
        {&CB_GL, &E_GL, "GL"}, {&CB_GlSig, &E_GlSig, "GlSig"}, {&CB_DI, &E_DI, "DI"}};
    int row = 1;
    for (const auto& [check, field, name] : rows) {
        *check = new QCheckBox(GB_Thresholds);
        *field = ThresholdField(GB_Thresholds);
        (*check)->setObjectName(QStringLiteral("CB_") + QLatin1String(name));
        (*field)->setObjectName(QStringLiteral("E_") + QLatin1String(name));
        grid->addWidget(*check, row, 0);
        grid->addWidget(*field, row, 1);
        ++row;
    }
    E_OL->setDecimals(0);
    E_OL->setRange(0, 1e6);
    L_Combination = new QLabel(GB_Thresholds);
    CB_Logic = new QComboBox(GB_Thresholds);
    CB_Logic->setObjectName(QStringLiteral("CB_Logic"));
    CB_Logic->addItems({QString(), QString()});
    grid->addWidget(L_Combination, row, 0);
    grid->addWidget(CB_Logic, row, 1);
    grid->setRowStretch(row + 1, 1);

    GB_Best = new QGroupBox(page);
    SE_Best = new QSpinBox(GB_Best);
    SE_Best->setObjectName(QStringLiteral("SE_Best"));
    SE_Best->setRange(1, 10);
    L_Positions = new QLabel(GB_Best);
    auto* best = new QHBoxLayout(GB_Best);
    best->addWidget(SE_Best);
    best->addWidget(L_Positions, 1);
    B_Settings = new QPushButton(page);
    connect(B_Settings, &QPushButton::clicked, this, &TF_XDate::B_SettingsClick);

    auto* right = new QVBoxLayout;
    right->addWidget(GB_Best);
    right->addStretch(1);
    right->addWidget(B_Settings, 0, Qt::AlignRight);
    auto* columns = new QHBoxLayout;
    columns->addWidget(GB_Thresholds, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(L_StatisticsHeader);
    layout->addWidget(L_StatisticsText);
    layout->addLayout(columns, 1);
    return page;
}

QWidget* TF_XDate::BuildFormat() {
    auto* page = new QWidget(this);
    L_FormatHeader = AssistantHeading(page, HeadingScale);
    L_FormatText = TextLabel(page);
    CB_WriteHeader = new QCheckBox(page);
    CB_WriteHeader->setObjectName(QStringLiteral("CB_WriteHeader"));
    CB_RecordList = new QCheckBox(page);
    CB_RecordList->setObjectName(QStringLiteral("CB_RecordList"));
    RecordInfoLists = new TItemListPair(QStringLiteral("Infos"), page);
    GB_SyncResults = new QGroupBox(page);
    ReportItemLists = new TItemListPair(QStringLiteral("Items"), GB_SyncResults);
    CB_Spacer = new QCheckBox(GB_SyncResults);
    CB_Spacer->setObjectName(QStringLiteral("CB_Spacer"));
    CB_Spacer->setChecked(true);
    auto* results = new QVBoxLayout(GB_SyncResults);
    results->addWidget(ReportItemLists, 1);
    results->addWidget(CB_Spacer);
    GB_Format = new QGroupBox(page);
    RB_Excel = new QRadioButton(GB_Format);
    RB_Text = new QRadioButton(GB_Format);
    RB_Excel->setObjectName(QStringLiteral("RB_Excel"));
    RB_Text->setObjectName(QStringLiteral("RB_Text"));
    auto* format = new QVBoxLayout(GB_Format);
    format->addWidget(RB_Excel);
    format->addWidget(RB_Text);
    format->addStretch(1);
    connect(CB_RecordList, &QCheckBox::toggled, RecordInfoLists, &QWidget::setEnabled);

    auto* recordList = new QVBoxLayout;
    recordList->addWidget(CB_WriteHeader);
    recordList->addWidget(CB_RecordList);
    recordList->addWidget(RecordInfoLists, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(recordList, 2);
    top->addWidget(GB_Format, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(L_FormatHeader);
    layout->addWidget(L_FormatText);
    layout->addLayout(top, 1);
    layout->addWidget(GB_SyncResults, 1);
    return page;
}

QWidget* TF_XDate::BuildResult() {
    auto* page = new QWidget(this);
    L_ResultHeader = AssistantHeading(page, HeadingScale);
    ResultViews = new QStackedWidget(page);
    F1Book = new QTableView(ResultViews);
    F1Book->setObjectName(QStringLiteral("F1Book"));
    SheetModel = new TSheetModel(SheetData, this);
    F1Book->setModel(SheetModel);
    M_Report = new QPlainTextEdit(ResultViews);
    M_Report->setObjectName(QStringLiteral("M_Report"));
    M_Report->setReadOnly(true);
    M_Report->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ResultViews->addWidget(F1Book);
    ResultViews->addWidget(M_Report);
    L_Progress = new QLabel(page);
    L_Progress->setObjectName(QStringLiteral("L_Progress"));
    PB_Progress = new QProgressBar(page);
    B_Save = new QPushButton(page);
    B_Excel = new QPushButton(page);
    B_Save->setObjectName(QStringLiteral("B_Save"));
    B_Excel->setObjectName(QStringLiteral("B_Excel"));
    L_TrackBar = new QLabel(page);
    TB_Zoom = new QSlider(Qt::Horizontal, page);
    TB_Zoom->setObjectName(QStringLiteral("TB_Zoom"));
    TB_Zoom->setRange(10, 300);
    connect(B_Save, &QPushButton::clicked, this, &TF_XDate::B_SaveClick);
    connect(B_Excel, &QPushButton::clicked, this, &TF_XDate::B_ExcelClick);
    connect(TB_Zoom, &QSlider::valueChanged, this, &TF_XDate::ApplyTrackBar);

    auto* controls = new QHBoxLayout;
    controls->addWidget(B_Save);
    controls->addWidget(B_Excel);
    controls->addSpacing(16);
    controls->addWidget(L_TrackBar);
    controls->addWidget(TB_Zoom, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(L_ResultHeader);
    layout->addWidget(ResultViews, 1);
    layout->addWidget(L_Progress);
    layout->addWidget(PB_Progress);
    layout->addLayout(controls);
    return page;
}

void TF_XDate::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    L_Welcome->setText(LoadText(TextWelcome));
    L_WelcomeText->setText(LoadText(TextHelpsCalculating) + QLatin1Char('\n') +
                           LoadText(TextSynchronisationResults));
    CB_Welcome->setText(LoadText(TextDontDisplayAgain));
    L_FunctionHeader->setText(LoadText(TextSelectFunction));
    L_FunctionText->setText(LoadText(TextResultsPresented));
    for (int i = 0; i < 3; ++i) {
        LB_Function->item(i)->setText(LoadText(TextFunctions + i));
    }
    L_RecordsHeader->setText(LoadText(TextSelectRecords));
    L_References->setText(LoadText(TextReferences));
    L_Samples->setText(LoadText(TextSamples));
    L_StatisticsHeader->setText(LoadText(TextStatisticsSettings));
    L_StatisticsText->setText(LoadText(TextSelectThresholds));
    GB_Thresholds->setTitle(LoadText(TextThresholds));
    CB_UseThresholds->setText(LoadText(TextUseThresholds));
    CB_OL->setText(LoadText(TextOverlap));
    CB_BP->setText(QStringLiteral("TBP"));
    CB_HO->setText(QStringLiteral("THO"));
    CB_GL->setText(QStringLiteral("GL"));
    CB_GlSig->setText(QStringLiteral("GlSig"));
    L_Combination->setText(LoadText(TextCombination));
    CB_Logic->setItemText(0, LoadText(TextAnd));
    CB_Logic->setItemText(1, LoadText(TextOr));
    GB_Best->setTitle(LoadText(TextShowTheBest));
    L_Positions->setText(LoadText(TextPositions));
    B_Settings->setText(LoadText(TextSettings));
    L_FormatHeader->setText(LoadText(TextFormatReport));
    L_FormatText->setText(LoadText(TextSetupOutput));
    CB_WriteHeader->setText(LoadText(TextWriteHeader));
    CB_RecordList->setText(LoadText(TextCreateRecordList));
    GB_SyncResults->setTitle(LoadText(TextSyncResults));
    CB_Spacer->setText(LoadText(TextSpacerLine));
    GB_Format->setTitle(LoadText(TextFormat));
    RB_Excel->setText(LoadText(TextExcel));
    RB_Text->setText(LoadText(TextText));
    RecordInfoLists->ApplyTexts();
    ReportItemLists->ApplyTexts();
    L_ResultHeader->setText(LoadText(TextResult));
    B_Save->setText(LoadText(TextSave));
    B_Excel->setText(LoadText(TextMSExcel));
    B_Back->setText(LoadText(TextBack));
    B_Continue->setText(LoadText(TextContinue));
    B_Cancel->setText(LoadText(TextCancel));
    ApplySlotTexts();
}

/// The texts that follow the chosen slot test: its threshold label and its report item.
void TF_XDate::ApplySlotTexts() {
    const TSlotTest slot = SlotTestOf(Settings().SlotTest);
    CB_DI->setText(SlotTestShortName(slot));
    ReportItemLists->Rename(ReportItemCount - 1, ReportItemText(ReportItemCount - 1, slot));
}

// ---------------------------------------------------------------------------------------------
// Settings

void TF_XDate::ShowSettings() {
    CB_Welcome->setChecked(XDate.WelcomeDialog);
    LB_Function->setCurrentRow(static_cast<int>(XDateFunctionOf(XDate.Algorithm)));
    CB_Logic->setCurrentIndex(XDate.Logic == 1 ? 1 : 0);
    SE_Best->setValue(XDate.BestValueCount);
    CB_WriteHeader->setChecked(XDate.WriteHeader);
    CB_RecordList->setChecked(XDate.WriteRecordList);
    RecordInfoLists->setEnabled(XDate.WriteRecordList);
    (XDate.ExcelStyle ? RB_Excel : RB_Text)->setChecked(true);
    RecordInfoLists->Set(XDate.AvailableRingInfos, XDate.SelectedRingInfos);
    ReportItemLists->Set(XDate.AvailableItems, XDate.SelectedItems);
    const TXDateThresholds thresholds = XDateThresholdsFromSettings(Settings());
    CB_UseThresholds->setChecked(thresholds.Use);
    for (QCheckBox* box : {CB_OL, CB_BP, CB_HO, CB_GL, CB_GlSig, CB_DI}) {
        box->setChecked(false);
    }
    E_OL->setValue(thresholds.Overlap);
    E_BP->setValue(thresholds.BP);
    E_HO->setValue(thresholds.HO);
    E_GL->setValue(thresholds.GL);
    E_GlSig->setValue(thresholds.GlSig);
    E_DI->setValue(thresholds.Slot);
}

void TF_XDate::ReadSettings() {
    XDate.WelcomeDialog = CB_Welcome->isChecked();
    XDate.Algorithm = static_cast<int>(Function());
    XDate.Logic = CB_Logic->currentIndex();
    XDate.BestValueCount = SE_Best->value();
    XDate.WriteHeader = CB_WriteHeader->isChecked();
    XDate.WriteRecordList = CB_RecordList->isChecked();
    XDate.ExcelStyle = RB_Excel->isChecked();
    XDate.AvailableRingInfos = RecordInfoLists->Available();
    XDate.SelectedRingInfos = RecordInfoLists->Selected();
    XDate.AvailableItems = ReportItemLists->Available();
    XDate.SelectedItems = ReportItemLists->Selected();
}

TXDateThresholds TF_XDate::Thresholds() const {
    TXDateThresholds thresholds;
    thresholds.Use = CB_UseThresholds->isChecked();
    thresholds.Logic = CB_Logic->currentIndex() == 1 ? TXDateLogic::Or : TXDateLogic::And;
    thresholds.UseOverlap = CB_OL->isChecked();
    thresholds.UseBP = CB_BP->isChecked();
    thresholds.UseHO = CB_HO->isChecked();
    thresholds.UseGL = CB_GL->isChecked();
    thresholds.UseGlSig = CB_GlSig->isChecked();
    thresholds.UseSlot = CB_DI->isChecked();
    thresholds.Overlap = E_OL->value();
    thresholds.BP = E_BP->value();
    thresholds.HO = E_HO->value();
    thresholds.GL = E_GL->value();
    thresholds.GlSig = E_GlSig->value();
    thresholds.Slot = E_DI->value();
    return thresholds;
}

TXDateFunction TF_XDate::Function() const {
    return XDateFunctionOf(std::max(LB_Function->currentRow(), 0));
}

void TF_XDate::B_SettingsClick() {
    if (!OpenStatisticsSettings) {
        return;
    }
    OpenStatisticsSettings();
    const TSettings& settings = Settings();
    E_DI->setValue(
        settings.StatisticsThresholdSlot[static_cast<size_t>(SlotTestOf(settings.SlotTest))]);
    ApplySlotTexts();
}

// ---------------------------------------------------------------------------------------------
// Pages

void TF_XDate::Execute() {
    XDate = TCrossDatingSettings();
    LoadCrossDatingSettings(XDate);
    NormaliseItemLists(XDate, SlotTestOf(Settings().SlotTest));
    ReportData = TXDateReport();
    SheetData.Clear();
    SheetModel->Reset();
    M_Report->clear();
    // The trees show the project from the records page on; until then they hold none, so they
    // never keep a project that was closed since the last run.
    ReferenceTree->Rebuild(nullptr, false);
    SampleTree->Rebuild(nullptr, false);
    ReferenceChecks->Clear();
    SampleChecks->Clear();
    ShowSettings();
    ApplyTexts();
    ShowPage(XDate.WelcomeDialog ? PageFunction : PageWelcome);
    exec();
}

TF_XDate::Page TF_XDate::CurrentPage() const {
    return static_cast<Page>(Pages->currentIndex());
}

void TF_XDate::ShowPage(Page page) {
    Pages->setCurrentIndex(page);
    if (page == PageRecords) {
        FillTrees();
    }
    if (page == PageFormat) {
        GB_SyncResults->setEnabled(Function() != TXDateFunction::PlainList);
        CB_Spacer->setEnabled(Function() == TXDateFunction::BestMatches);
    }
    GB_Best->setEnabled(Function() == TXDateFunction::BestMatches);
    B_Settings->setEnabled(static_cast<bool>(OpenStatisticsSettings));
    UpdateButtons();
    if (page == PageResult) {
        BuildReport();
    }
}

void TF_XDate::UpdateButtons() {
    const TF_XDate::Page page = CurrentPage();
    const bool plain = Function() == TXDateFunction::PlainList;
    bool ready = page < PageResult;
    if (page == PageRecords) {
        ready = ReferenceChecks->CheckedCount() > 0 && (plain || SampleChecks->CheckedCount() > 0);
    }
    B_Continue->setEnabled(ready && !IsBuilding);
    B_Back->setEnabled(page > PageWelcome && !IsBuilding);
    const bool shown = page == PageResult && !IsBuilding;
    B_Save->setEnabled(shown);
    B_Excel->setEnabled(shown && RB_Excel->isChecked());
}

void TF_XDate::UpdateFunctionHelp() {
    L_FunctionHelp->setText(LoadText(TextFunctionHelp + static_cast<int>(Function())));
}

void TF_XDate::B_ContinueClick() {
    const Page page = CurrentPage();
    if (page >= PageResult || !B_Continue->isEnabled()) {
        return;
    }
    const bool plain = Function() == TXDateFunction::PlainList;
    ShowPage(page == PageRecords && plain ? PageFormat : static_cast<Page>(page + 1));
}

void TF_XDate::B_BackClick() {
    const Page page = CurrentPage();
    if (page == PageWelcome || IsBuilding) {
        return;
    }
    const bool plain = Function() == TXDateFunction::PlainList;
    ShowPage(page == PageFormat && plain ? PageRecords : static_cast<Page>(page - 1));
}

void TF_XDate::FillTrees() {
    TProject* project = CurrentProject();
    if (project) {
        RebuildAllMeans(*project, false, MeanOptionsFromSettings());
    }
    for (auto [tree, checks, view] : {std::tuple(ReferenceTree, ReferenceChecks, VST_References),
                                      std::tuple(SampleTree, SampleChecks, VST_Samples)}) {
        tree->Rebuild(project, false);
        checks->KeepShown();
        view->expandAll();
    }
    const bool plain = Function() == TXDateFunction::PlainList;
    L_RecordsText->setText(LoadText(plain ? TextSelectListed : TextSelectReferencesSamples));
    SamplePane->setVisible(!plain);
    UpdateCounts();
}

void TF_XDate::UpdateCounts() {
    L_ReferenceCount->setText(QString::number(ReferenceChecks->CheckedCount()) +
                              LoadText(TextRecordsSelected));
    L_SampleCount->setText(QString::number(SampleChecks->CheckedCount()) +
                           LoadText(TextRecordsSelected));
    UpdateButtons();
}

// ---------------------------------------------------------------------------------------------
// The report

void TF_XDate::BuildReport() {
    ReadSettings();
    TXDateReportOptions options = XDateReportOptions(XDate, Thresholds());
    options.SpacerLine = CB_Spacer->isChecked();
    if (Clock) {
        options.Created = Clock();
    }
    const std::vector<const TRecord*> references = ReferenceChecks->InTreeOrder();
    const std::vector<const TRecord*> samples = options.Function == TXDateFunction::PlainList
                                                    ? std::vector<const TRecord*>()
                                                    : SampleChecks->InTreeOrder();
    IsBuilding = true;
    AbortRequested = false;
    UpdateButtons();
    L_Progress->clear();
    PB_Progress->setValue(0);
    L_Progress->show();
    PB_Progress->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TXDateHooks hooks;
    hooks.Progress = [this](int done, int total) {
        L_Progress->setText(LoadText(TextProcessing) + QString::number(std::min(done + 1, total)) +
                            QLatin1Char('/') + QString::number(total));
        PB_Progress->setRange(0, total);
        PB_Progress->setValue(done);
        QApplication::processEvents();
    };
    hooks.Cancelled = [this] { return AbortRequested; };
    ReportData = BuildXDateReport(references, samples, options, hooks);
    QApplication::restoreOverrideCursor();
    IsBuilding = false;
    L_Progress->hide();
    PB_Progress->hide();
    ShowReport();
    UpdateButtons();
}

void TF_XDate::ShowReport() {
    const bool grid = RB_Excel->isChecked();
    ReportData.FillSheet(SheetData);
    SheetModel->Reset();
    // A text line reads on across the empty cells beside it, as in a spreadsheet.
    F1Book->clearSpans();
    const int columns = std::max(SheetData.ColumnCount(), 1);
    for (int row = 0; row < SheetData.RowCount(); ++row) {
        if (!ReportData.Lines[static_cast<size_t>(row)].Table && columns > 1) {
            F1Book->setSpan(row, 0, 1, columns);
        }
    }
    M_Report->setPlainText(ReportData.TextLines().join(QLatin1Char('\n')));
    ResultViews->setCurrentWidget(grid ? static_cast<QWidget*>(F1Book) : M_Report);
    L_TrackBar->setText(LoadText(grid ? TextZoom : TextTabstops));
    B_Excel->setVisible(grid);
    const QSignalBlocker blocker(TB_Zoom);
    TB_Zoom->setValue(grid ? XDate.Zoom : XDate.TabSize);
    ApplyTrackBar();
}

void TF_XDate::ApplyTrackBar() {
    // The track bar is the grid's zoom in percent, or the text pane's tab distance in pixels.
    if (RB_Excel->isChecked()) {
        XDate.Zoom = TB_Zoom->value();
        ApplySheetZoom(*F1Book, XDate.Zoom);
    } else {
        XDate.TabSize = TB_Zoom->value();
        M_Report->setTabStopDistance(XDate.TabSize);
    }
}

void TF_XDate::B_SaveClick() {
    if (IsBuilding) {
        return;
    }
    if (RB_Excel->isChecked()) {
        SaveSheetAs(this, SheetData, XDate.Zoom);
    } else {
        SaveText();
    }
}

bool TF_XDate::SaveText() {
    QString fileName = QFileDialog::getSaveFileName(this, QString(), PersonalFolder(),
                                                    DialogFilter(TextTextFilter));
    if (fileName.isEmpty()) {
        return false;
    }
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += QStringLiteral(".txt");
    }
    QString error;
    if (!WriteTextLines(fileName, ReportData.TextLines(), false, &error)) {
        ShowMessage(fileName + LoadText(TextCannotWrite) + error);
        return false;
    }
    return true;
}

void TF_XDate::B_ExcelClick() {
    if (!IsBuilding && RB_Excel->isChecked()) {
        OpenSheetInSpreadsheet(SheetData, XDate.Zoom);
    }
}

// ---------------------------------------------------------------------------------------------
// Closing

bool TF_XDate::ConfirmAbort() {
    if (AskYesNo(LoadText(TextCancelSynchronization)) == TAnswer::Yes) {
        AbortRequested = true;
    }
    return AbortRequested;
}

void TF_XDate::B_CancelClick() {
    reject();
}

// While the report is built, Cancel, Escape and the close button stop the comparisons (once
// the user confirms) and keep the window with the report so far.
void TF_XDate::reject() {
    if (IsBuilding) {
        ConfirmAbort();
        return;
    }
    if (TProject* project = CurrentProject()) {
        project->ResetSample();
        project->ResetReference();
    }
    if (RefreshMain) {
        RefreshMain();
    }
    QDialog::reject();
}

void TF_XDate::done(int result) {
    ReadSettings();
    SaveCrossDatingSettings(XDate);
    QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------
// Opening

void XDateCommand(TF_XDate& window) {
    TProject* project = CurrentProject();
    if (!project || SyncScanRunning()) {
        return;
    }
    if ((project->Sample || project->Reference) &&
        AskYesNo(LoadText(TextResetRoles) + QStringLiteral("\r\n") +
                 LoadText(TextContinueQuestion)) != TAnswer::Yes) {
        return;
    }
    project->ResetSample();
    project->ResetReference();
    if (window.RefreshMain) {
        window.RefreshMain();
    }
    window.Execute();
}

TF_XDate& XDateWindow() {
    // Lives until the process ends, like the synchronisation window.
    static TF_XDate* window = new TF_XDate();
    return *window;
}
