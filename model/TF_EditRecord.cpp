#include "model/TF_EditRecord.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/R4_Vocabulary.h"
#include "model/TF_EditHeaderDefinition.h"
#include "model/TF_EditVocabulary.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <optional>

namespace {

// Texts by number.
constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextEdit = 7000;
constexpr int TextRequiredFields = 7001;
constexpr int TextAdditionalFields = 7002;
constexpr int TextField = 7003;
constexpr int TextValue = 7004;
constexpr int TextHeaderPage = 7005;
constexpr int TextDataPage = 7006;
constexpr int TextEditHeader = 7007;
constexpr int TextApply = 7009;
constexpr int TextRestore = 7010;
constexpr int TextInsert = 7011;
constexpr int TextDelete = 7012;
constexpr int TextAuto = 7013;
constexpr int TextDefinitionsPage = 7014;
constexpr int TextApplyDefinitions = 7015;
constexpr int TextQuality = 7017;
constexpr int TextEditDefinitions = 7023;
constexpr int TextCreateDefinitions = 7016;
constexpr int TextAddLocation = 7031; // 7032 species, 7033 waney edges
constexpr int TextAskAgain = 7034;
constexpr int TextDeletesDefinitions = 7050;
constexpr int TextContinue = 7051;

enum TPage { PageHeader, PageData, PageDefinitions };

/// Tree item data: which row of the editor an item shows.
constexpr int RowRole = Qt::UserRole;
constexpr int KeyFieldRole = Qt::UserRole + 1;

} // namespace

/// The ring grid over the editor's cell texts.
class TRingGridModel : public QAbstractTableModel {
public:
    explicit TRingGridModel(TRecordEditor& editor, QObject* parent)
        : QAbstractTableModel(parent), Editor(editor) {}

    void Reset() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(Editor.Rows.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : RingColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            return {};
        }
        return Editor.Rows[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole) {
            return false;
        }
        Editor.SetCell(index.row(), index.column(), value.toString());
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() != ColumnSignature) {
            flags |= Qt::ItemIsEditable;
        }
        return flags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        if (orientation == Qt::Vertical) {
            return Editor.RowHeading(section);
        }
        static const char* const titles[RingColumnCount] = {
            "Value", "Ratio", "Depth", "Increasing", "Information", "Signature", "Raw value"};
        return QString::fromLatin1(titles[section]);
    }

private:
    TRecordEditor& Editor;
};

namespace {

/// The vocabulary of a required field that has one.
std::optional<TVocabularyKind> FieldVocabulary(int row) {
    switch (static_cast<TRequiredField>(row)) {
    case TRequiredField::Location:
        return TVocabularyKind::Location;
    case TRequiredField::Species:
        return TVocabularyKind::Species;
    case TRequiredField::WaldKante:
        return TVocabularyKind::WaldKante;
    default:
        return std::nullopt;
    }
}

/// Choice lists of the property tree: keycodes of the project, FALSE/TRUE for Pith, the
/// vocabularies for location, species and waney edge.
class TPropertyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() != 1) {
            return nullptr; // only the value column is edited, never the field's name
        }
        const auto kind = static_cast<TPropertyKind>(index.data(KeyFieldRole + 1).toInt());
        if (kind == TPropertyKind::Number) {
            auto* number = new QDoubleSpinBox(parent);
            number->setDecimals(2);
            number->setRange(-1e9, 1e9);
            return number;
        }
        if (kind != TPropertyKind::Choice) {
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(Choices(index));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* number = qobject_cast<QDoubleSpinBox*>(editor)) {
            // A value that is not a number starts as 0.
            number->setValue(ParseRingReal(index.data(Qt::EditRole).toString()).value_or(0));
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* number = qobject_cast<QDoubleSpinBox*>(editor)) {
            model->setData(index, RingRealText(number->value()), Qt::EditRole);
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    static QStringList Choices(const QModelIndex& index) {
        const bool keyField = index.data(KeyFieldRole).toBool();
        const int row = index.data(RowRole).toInt();
        if (keyField) {
            return {};
        }
        if (row == static_cast<int>(TRequiredField::Pith)) {
            return {QStringLiteral("FALSE"), QStringLiteral("TRUE")};
        }
        if (const auto vocabulary = FieldVocabulary(row)) {
            QStringList names;
            for (const TVocabularyEntry& entry : Vocabulary(*vocabulary)) {
                names.append(entry.Name);
            }
            return names;
        }
        QStringList keycodes;
        if (row == static_cast<int>(TRequiredField::Keycode) && CurrentProject()) {
            for (const auto& record : CurrentProject()->Records) {
                keycodes.append(record->Keycode);
            }
        }
        return keycodes;
    }
};

QPushButton* AddButton(QHBoxLayout* bar, std::vector<QPushButton*>* into = nullptr) {
    auto* button = new QPushButton;
    bar->addWidget(button);
    if (into) {
        into->push_back(button);
    }
    return button;
}

} // namespace

TF_EditRecord::TF_EditRecord(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), Pages(new QTabWidget(this)),
      PropertyTree(new QTreeWidget), E_FreeHeader(new QPlainTextEdit), CB_Quality(new QComboBox),
      CB_AutoHeader(new QCheckBox), CB_AutoData(new QCheckBox), Grid(new QTableView) {
    SetHelpContext(*this, 34);
    setSizeGripEnabled(true);
    // Header page.
    auto* header = new QWidget;
    auto* headerLayout = new QVBoxLayout(header);
    PropertyTree->setColumnCount(2);
    PropertyTree->setItemDelegate(new TPropertyDelegate(PropertyTree));
    PropertyTree->setEditTriggers(QAbstractItemView::CurrentChanged |
                                  QAbstractItemView::SelectedClicked);
    headerLayout->addWidget(PropertyTree, 3);
    headerLayout->addWidget(E_FreeHeader, 1);
    auto* headerBar = new QHBoxLayout;
    headerBar->addWidget(CB_AutoHeader);
    for (int quality = 1; quality <= 9; ++quality) {
        CB_Quality->addItem(QString::number(quality));
    }
    headerBar->addWidget(new QLabel(QStringLiteral("Q")));
    headerBar->addWidget(CB_Quality);
    B_ApplyDefinitions = AddButton(headerBar);
    B_CreateDefinitions = AddButton(headerBar);
    AddButton(headerBar, &ApplyButtons);
    AddButton(headerBar, &RestoreButtons);
    headerLayout->addLayout(headerBar);
    // Data page.
    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    GridModel = new TRingGridModel(Editor, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(GridModel);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    Grid->installEventFilter(this);
    Grid->viewport()->installEventFilter(this);
    dataLayout->addWidget(Grid);
    auto* dataBar = new QHBoxLayout;
    dataBar->addWidget(CB_AutoData);
    B_Insert = AddButton(dataBar);
    B_Delete = AddButton(dataBar);
    AddButton(dataBar, &ApplyButtons);
    AddButton(dataBar, &RestoreButtons);
    dataLayout->addLayout(dataBar);
    // Header definitions page.
    Definitions = new THeaderDefinitionPage;
    Pages->addTab(header, QString());
    Pages->addTab(data, QString());
    Pages->addTab(Definitions, QString());
    // OK and Cancel.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    B_Ok = AddButton(bottom);
    B_Cancel = AddButton(bottom);
    layout->addLayout(bottom);
    B_Ok->setDefault(true);

    connect(B_Ok, &QPushButton::clicked, this, &TF_EditRecord::accept);
    connect(B_Cancel, &QPushButton::clicked, this, &TF_EditRecord::reject);
    for (QPushButton* button : ApplyButtons) {
        connect(button, &QPushButton::clicked, this, &TF_EditRecord::B_ApplyClick);
    }
    for (QPushButton* button : RestoreButtons) {
        connect(button, &QPushButton::clicked, this, &TF_EditRecord::B_RestoreClick);
    }
    connect(B_ApplyDefinitions, &QPushButton::clicked, this,
            &TF_EditRecord::B_ApplyDefinitionsClick);
    connect(B_CreateDefinitions, &QPushButton::clicked, this,
            &TF_EditRecord::B_CreateDefinitionsClick);
    connect(B_Insert, &QPushButton::clicked, this, &TF_EditRecord::B_InsertClick);
    connect(B_Delete, &QPushButton::clicked, this, &TF_EditRecord::B_DeleteClick);
    connect(CB_AutoHeader, &QCheckBox::clicked, this, &TF_EditRecord::CB_AutoClick);
    connect(CB_AutoData, &QCheckBox::clicked, this, &TF_EditRecord::CB_AutoClick);
    connect(PropertyTree, &QTreeWidget::itemChanged, this, &TF_EditRecord::TreeItemChanged);
    connect(CB_Quality, &QComboBox::activated, this, [this] { AfterEdit(); });
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TF_EditRecord::GridSelectionChanged);
    connect(GridModel, &QAbstractItemModel::dataChanged, this, [this] { emit Applied(); });
    connect(Pages, &QTabWidget::currentChanged, this, &TF_EditRecord::PageChanged);
    // Insert and Delete act on rings while the grid itself, not a cell editor, has the focus.
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), Grid);
    insertKey->setContext(Qt::WidgetShortcut);
    connect(insertKey, &QShortcut::activated, this, &TF_EditRecord::B_InsertClick);
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), Grid);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TF_EditRecord::B_DeleteClick);
}

TF_EditRecord::~TF_EditRecord() = default;

void TF_EditRecord::done(int result) {
    QDialog::done(result);
    if (Modeless) {
        Modeless = false;
        emit Finished(Finish());
    }
}

void TF_EditRecord::ApplyTexts() {
    Pages->setTabText(PageHeader, LoadText(TextHeaderPage));
    Pages->setTabText(PageData, LoadText(TextDataPage));
    Pages->setTabText(PageDefinitions, LoadText(TextDefinitionsPage));
    PropertyTree->setHeaderLabels({LoadText(TextField), LoadText(TextValue)});
    for (QPushButton* button : ApplyButtons) {
        button->setText(LoadText(TextApply));
    }
    for (QPushButton* button : RestoreButtons) {
        button->setText(LoadText(TextRestore));
    }
    B_Insert->setText(LoadText(TextInsert));
    B_Insert->setToolTip(QStringLiteral("Insert a ring before the current selection."));
    B_Delete->setText(LoadText(TextDelete));
    B_Delete->setToolTip(QStringLiteral("Deletes the currently selected rings"));
    CB_AutoHeader->setText(LoadText(TextAuto));
    CB_AutoData->setText(LoadText(TextAuto));
    CB_Quality->setToolTip(LoadText(TextQuality));
    B_ApplyDefinitions->setText(LoadText(TextApplyDefinitions));
    B_CreateDefinitions->setText(LoadText(TextCreateDefinitions));
    Definitions->ApplyTexts();
    Definitions->FillGrid();
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
}

int TF_EditRecord::Execute(TRecord* working, TRecord* target, int mode) {
    Prepare(working, target, mode);
    exec();
    return Finish();
}

void TF_EditRecord::Start(TRecord* working, TRecord* target, int mode) {
    Prepare(working, target, mode);
    Modeless = true;
    setModal(false);
    show();
}

void TF_EditRecord::Forget(const TDendroObject* object) {
    const TDendroObject* target = Editor.Target();
    const TDendroObject* working = Editor.Working();
    if (!Editor.IsOpen() || (object != target && object != working)) {
        return;
    }
    Editor.Abandon();
    if (!Modeless) {
        done(Rejected);
        return;
    }
    // The record is being destroyed inside the project's lists: the owner of a modeless
    // editor hears of the close once that has finished.
    Modeless = false;
    QDialog::done(Rejected);
    Finish();
    QMetaObject::invokeMethod(
        this, [this] { emit Finished(ModeCancelled); }, Qt::QueuedConnection);
}

void TF_EditRecord::Prepare(TRecord* working, TRecord* target, int mode) {
    ApplyTexts();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(PlaceOnScreen(pos(), screen->size()));
    }
    Editor.Open(working, target, mode, ListedKeyFields());
    const bool definitionsOnly = mode == ModeHeaderDefinitions;
    for (int page : {PageHeader, PageData}) {
        Pages->setTabEnabled(page, !definitionsOnly);
    }
    Pages->setTabEnabled(PageDefinitions, mode != ModeEditHeader);
    if (definitionsOnly) {
        setWindowTitle(LoadText(TextEditDefinitions));
        Pages->setCurrentIndex(PageDefinitions);
        return;
    }
    const bool headerTitle = mode == ModeEditHeader || mode == ModeManualEntry;
    setWindowTitle(headerTitle ? LoadText(TextEditHeader)
                               : LoadText(TextEdit).trimmed() + QStringLiteral(" [") +
                                     working->Keycode + QLatin1Char(']'));
    Pages->setCurrentIndex(PageHeader);
    CB_AutoHeader->setChecked(true);
    CB_AutoData->setChecked(true);
    Editor.AutoApply = true;
    RefreshAll();
    if (!Editor.Rows.empty()) {
        Grid->selectRow(0);
    }
}

int TF_EditRecord::Finish() {
    const int result = Editor.Mode;
    Editor.Close();
    PropertyTree->clear();
    GridModel->Reset();
    return result;
}

void TF_EditRecord::RefreshAll() {
    FillTree();
    FillFreeHeader();
    CB_Quality->setCurrentIndex(std::clamp(Editor.QualityIndex, 0, 8));
    GridModel->Reset();
    B_Ok->setEnabled(Editor.CanAccept());
}

void TF_EditRecord::FillTree() {
    Filling = true;
    PropertyTree->clear();
    const auto addRoot = [this](int text, const std::vector<TPropertyRow>& rows, bool keyField) {
        auto* root = new QTreeWidgetItem(PropertyTree, {LoadText(text)});
        for (size_t i = 0; i < rows.size(); ++i) {
            auto* item = new QTreeWidgetItem(root, {rows[i].Name, rows[i].Value});
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            item->setData(1, RowRole, static_cast<int>(i));
            item->setData(1, KeyFieldRole, keyField);
            item->setData(1, KeyFieldRole + 1, static_cast<int>(rows[i].Kind));
        }
        root->setExpanded(true);
    };
    addRoot(TextRequiredFields, Editor.RequiredRows, false);
    addRoot(TextAdditionalFields, Editor.KeyFieldRows, true);
    PropertyTree->resizeColumnToContents(0);
    Filling = false;
}

void TF_EditRecord::FillFreeHeader() {
    E_FreeHeader->setPlainText(Editor.FreeHeader.join(QLatin1Char('\n')));
}

void TF_EditRecord::ReadHeaderPage() {
    Editor.QualityIndex = CB_Quality->currentIndex();
    const QString text = E_FreeHeader->toPlainText();
    Editor.FreeHeader = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TF_EditRecord::AfterEdit() {
    ReadHeaderPage();
    if (Editor.ApplyIfAuto()) {
        emit Applied();
    }
    B_Ok->setEnabled(Editor.CanAccept());
}

void TF_EditRecord::TreeItemChanged(QTreeWidgetItem* item, int column) {
    if (Filling || column != 1 || !item->parent()) {
        return;
    }
    ReadHeaderPage();
    const int row = item->data(1, RowRole).toInt();
    const QString text = item->text(1);
    if (item->data(1, KeyFieldRole).toBool()) {
        Editor.SetKeyField(row, text);
    } else {
        Editor.SetRequired(static_cast<TRequiredField>(row), text);
        OfferVocabularyEntry(static_cast<TRequiredField>(row), text);
    }
    Filling = true;
    item->setText(1, item->data(1, KeyFieldRole).toBool()
                         ? Editor.KeyFieldRows[static_cast<size_t>(row)].Value
                         : Editor.RequiredRows[static_cast<size_t>(row)].Value);
    Filling = false;
    B_Ok->setEnabled(Editor.CanAccept());
    emit Applied();
    // Editing moves down the list.
    if (QTreeWidgetItem* next = PropertyTree->itemBelow(item)) {
        PropertyTree->setCurrentItem(next, 1);
    }
}

void TF_EditRecord::B_ApplyClick() {
    ReadHeaderPage();
    if (Editor.Apply()) {
        emit Applied();
    }
}

void TF_EditRecord::SetVocabularyEditors(const std::array<TF_EditVocabulary*, 3>& editors) {
    VocabularyEditors = editors;
}

void TF_EditRecord::OfferVocabularyEntry(TRequiredField field, const QString& value) {
    const auto vocabulary = FieldVocabulary(static_cast<int>(field));
    if (!vocabulary || value.isEmpty() || VocabularyContains(*vocabulary, value)) {
        return;
    }
    TSettings& s = Settings();
    bool* const asks[] = {&s.LocationListAskForListUpdate, &s.SpeciesListAskForListUpdate,
                          &s.WaldkanteListAskForListUpdate};
    const size_t index = static_cast<size_t>(*vocabulary);
    bool& ask = *asks[index];
    if (!ask) {
        return;
    }
    const TCheckedAnswer answer = AskWithCheckBox(
        LoadText(TextAddLocation + static_cast<int>(index)), LoadText(TextAskAgain), true);
    ask = answer.Checked;
    if (answer.Answer != TAnswer::Yes) {
        return;
    }
    TF_EditVocabulary* editor = VocabularyEditors[index];
    if (!editor) {
        Vocabulary(*vocabulary).push_back({value, {}, {}});
        return;
    }
    editor->AddVocabularyEntry(value);
    editor->Execute();
}

void TF_EditRecord::B_ApplyDefinitionsClick() {
    ReadHeaderPage();
    Editor.ApplyDefinitions();
    RefreshAll();
    emit Applied();
}

void TF_EditRecord::B_CreateDefinitionsClick() {
    if (AskYesNo(LoadText(TextDeletesDefinitions) + QStringLiteral("\r\n") +
                 LoadText(TextContinue)) == TAnswer::Yes) {
        Pages->setCurrentIndex(PageDefinitions);
    }
}

void TF_EditRecord::B_RestoreClick() {
    if (Editor.AskRestore()) {
        RefreshAll();
        emit Applied();
    }
}

std::pair<int, int> TF_EditRecord::SelectedRows() const {
    const QModelIndexList rows = Grid->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        const int current = Grid->currentIndex().row();
        return {current, current};
    }
    int first = rows.front().row();
    int last = first;
    for (const QModelIndex& index : rows) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    return {first, last};
}

void TF_EditRecord::B_InsertClick() {
    const int row = std::max(0, SelectedRows().first);
    Editor.InsertRing(row);
    GridModel->Reset();
    Grid->selectRow(row);
    emit Applied();
}

void TF_EditRecord::B_DeleteClick() {
    const auto [first, last] = SelectedRows();
    if (first < 0 || !Editor.DeleteRings(first, last)) {
        return;
    }
    GridModel->Reset();
    Grid->selectRow(std::min(first, static_cast<int>(Editor.Rows.size()) - 1));
    emit Applied();
}

void TF_EditRecord::CB_AutoClick(bool checked) {
    CB_AutoHeader->setChecked(checked);
    CB_AutoData->setChecked(checked);
    Editor.AutoApply = checked;
    if (checked) {
        B_ApplyClick();
    }
}

void TF_EditRecord::GridSelectionChanged() {
    const auto [first, last] = SelectedRows();
    Editor.SetSelectedRows(first, last);
    emit Applied();
}

void TF_EditRecord::SelectYear(int year, bool extend) {
    const TRecord* target = Editor.Target();
    if (!target) {
        return;
    }
    const int row = year - target->Offset;
    if (row < 0 || row >= GridModel->rowCount(QModelIndex())) {
        return;
    }
    const auto [first, last] = SelectedRows();
    const bool extends = extend && first >= 0;
    const int top = extends ? std::min(first, row) : row;
    const int bottom = extends ? std::max(last, row) : row;
    Pages->setCurrentIndex(PageData);
    const QModelIndex clicked = GridModel->index(row, 0);
    Grid->selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
    Grid->selectionModel()->select(
        QItemSelection(GridModel->index(top, 0), GridModel->index(bottom, RingColumnCount - 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Grid->scrollTo(clicked);
}

bool TF_EditRecord::eventFilter(QObject* watched, QEvent* event) {
    // A cell being edited has its own editor, which takes the keys first.
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            SelectRing(key == Qt::Key_Home ? 0 : Editor.LastRingRow());
            return true;
        }
    }
    if (watched == Grid->viewport() && event->type() == QEvent::Wheel) {
        // One row per step of the wheel, whatever the system's lines per step.
        const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        QScrollBar* rows = Grid->verticalScrollBar();
        rows->setValue(rows->value() - steps);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_EditRecord::SelectRing(int row) {
    if (row < 0) {
        return;
    }
    const QModelIndex index = GridModel->index(row, ColumnValue);
    Grid->setCurrentIndex(index);
    Grid->selectRow(row);
    Grid->scrollTo(index);
}

void TF_EditRecord::PageChanged(int page) {
    if (page == PageData) {
        Grid->setFocus();
    } else {
        Editor.SetSelectedRows(-1, -1);
    }
}

void TF_EditRecord::accept() {
    ReadHeaderPage();
    if (!Editor.Accept()) {
        return;
    }
    emit Applied();
    QDialog::accept();
}

void TF_EditRecord::reject() {
    Editor.Cancel();
    emit Applied();
    QDialog::reject();
}
