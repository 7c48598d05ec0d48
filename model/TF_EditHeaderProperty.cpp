#include "model/TF_EditHeaderProperty.h"

#include "language/R4_Text.h"
#include "platform/R4_Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextEditKeyFields = 4000;
constexpr int TextAdd = 4001;
constexpr int TextEdit = 4002;
constexpr int TextDelete = 4003;
constexpr int TextNotAList = 4004;
constexpr int TextSaveList = 6003;
constexpr int TextLoadList = 6004;
constexpr int TextSaveListQuestion = 6015;
constexpr int TextCreateField = 6700;
constexpr int TextEditField = 6701;
constexpr int TextFieldName = 6702;
constexpr int TextFieldType = 6703;
constexpr int TextKeyFieldFilter = 31006;
constexpr int TextName = 31008;
constexpr int TextType = 31009;
constexpr int TextTypeFirst = 31010; // TEXT, NUMBER, BOOLEAN

} // namespace

QString HeaderTypeCaption(quint8 type) {
    return LoadText(TextTypeFirst + std::clamp<int>(type, HeaderTypeText, HeaderTypeBoolean) - 1);
}

// ---------------------------------------------------------------------------------------------
// One key-field

TF_AddHeaderProperty::TF_AddHeaderProperty(QWidget* parent)
    : QDialog(parent), E_Name(new QLineEdit), CB_Type(new QComboBox), B_Ok(new QPushButton),
      B_Cancel(new QPushButton) {
    setObjectName(QStringLiteral("TF_AddHeaderProperty"));
    setMinimumWidth(300);
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel, E_Name);
    form->addRow(new QLabel, CB_Type);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_Ok);
    buttons->addWidget(B_Cancel);
    form->addRow(buttons);
    B_Ok->setDefault(true);
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(E_Name, &QLineEdit::textChanged, this, &TF_AddHeaderProperty::UpdateOk);
}

bool TF_AddHeaderProperty::Create(THeaderProperty& property) {
    OriginalName.clear();
    THeaderProperty created{QString(), HeaderTypeNumber};
    if (!Run(TextCreateField, created)) {
        return false;
    }
    property = created;
    return true;
}

bool TF_AddHeaderProperty::Edit(THeaderProperty& property) {
    OriginalName = property.Name;
    return Run(TextEditField, property);
}

bool TF_AddHeaderProperty::Run(int caption, THeaderProperty& property) {
    setWindowTitle(LoadText(caption));
    auto* form = static_cast<QFormLayout*>(layout());
    static_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget())
        ->setText(LoadText(TextFieldName));
    static_cast<QLabel*>(form->itemAt(1, QFormLayout::LabelRole)->widget())
        ->setText(LoadText(TextFieldType));
    CB_Type->clear();
    for (quint8 type = HeaderTypeText; type <= HeaderTypeBoolean; ++type) {
        CB_Type->addItem(HeaderTypeCaption(type));
    }
    CB_Type->setCurrentIndex(property.Type - 1);
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
    E_Name->setText(property.Name);
    UpdateOk();
    E_Name->setFocus();
    if (exec() != Accepted) {
        return false;
    }
    property.Name = E_Name->text();
    property.Type = static_cast<quint8>(CB_Type->currentIndex() + 1);
    return true;
}

void TF_AddHeaderProperty::UpdateOk() {
    const QString name = E_Name->text();
    const bool ownName =
        !OriginalName.isEmpty() && name.compare(OriginalName, Qt::CaseInsensitive) == 0;
    B_Ok->setEnabled(!name.isEmpty() && (ownName || !HeaderPropertyExists(name)));
}

// ---------------------------------------------------------------------------------------------
// The list

TF_EditHeaderProperty::TF_EditHeaderProperty(QWidget* parent)
    : TF_ListEditor(TListKind::HeaderProperties, parent), AddDialog(new TF_AddHeaderProperty(this)),
      B_Add(TF_ListEditor::AddButton([this] { AddCommand(); })),
      B_Edit(TF_ListEditor::AddButton([this] { EditCommand(); })),
      B_Delete(TF_ListEditor::AddButton([this] { DeleteCommand(); })),
      B_Save(TF_ListEditor::AddButton([this] { SaveListCommand(); })),
      B_Load(TF_ListEditor::AddButton([this] { LoadListCommand(); })) {
    ButtonRow()->addStretch();
    Grid()->setColumnCount(2);
    Grid()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid()->horizontalHeader()->setStretchLastSection(true);
    connect(Grid(), &QTableWidget::cellDoubleClicked, this, [this] { EditCommand(); });
}

void TF_EditHeaderProperty::ApplyTexts() {
    B_Add->setText(LoadText(TextAdd));
    B_Edit->setText(LoadText(TextEdit));
    B_Delete->setText(LoadText(TextDelete));
    B_Save->setText(LoadText(TextSaveList));
    B_Load->setText(LoadText(TextLoadList));
    Grid()->setHorizontalHeaderLabels({LoadText(TextName), LoadText(TextType)});
    Grid()->setColumnWidth(0, 240);
}

QString TF_EditHeaderProperty::CaptionStart() const {
    return LoadText(TextEditKeyFields);
}

int TF_EditHeaderProperty::FilterText() const {
    return TextKeyFieldFilter;
}

void TF_EditHeaderProperty::FillGrid() {
    const auto& list = HeaderProperties();
    QTableWidget& grid = *Grid();
    grid.clearContents();
    grid.setRowCount(static_cast<int>(list.size()) + 1);
    for (int row = 0; row < static_cast<int>(list.size()); ++row) {
        const THeaderProperty& property = list[static_cast<size_t>(row)];
        grid.setItem(row, 0, new QTableWidgetItem(property.Name));
        grid.setItem(row, 1, new QTableWidgetItem(HeaderTypeCaption(property.Type)));
    }
}

int TF_EditHeaderProperty::SelectedProperty() const {
    const int row = Grid()->currentRow();
    return row >= 0 && row < static_cast<int>(HeaderProperties().size()) ? row : -1;
}

void TF_EditHeaderProperty::AddCommand() {
    THeaderProperty property;
    if (!AddDialog->Create(property)) {
        return;
    }
    HeaderProperties().push_back(property);
    FillGrid();
    Grid()->setCurrentCell(static_cast<int>(HeaderProperties().size()) - 1, 0);
    MarkChanged();
}

void TF_EditHeaderProperty::EditCommand() {
    const int index = SelectedProperty();
    if (index < 0 || !AddDialog->Edit(HeaderProperties()[static_cast<size_t>(index)])) {
        return;
    }
    FillGrid();
    Grid()->setCurrentCell(index, 0);
    MarkChanged();
}

void TF_EditHeaderProperty::DeleteCommand() {
    const int index = SelectedProperty();
    if (index < 0) {
        return;
    }
    HeaderProperties().erase(HeaderProperties().begin() + index);
    FillGrid();
    MarkChanged();
}

void TF_EditHeaderProperty::LoadFailed() {
    ShowMessage(LoadText(TextNotAList));
}

void TF_EditHeaderProperty::AskSaveAndClose() {
    if (ListChanged() && AskYesNo(LoadText(TextSaveListQuestion)) == TAnswer::Yes &&
        !SaveListCommand()) {
        return;
    }
    accept();
}
