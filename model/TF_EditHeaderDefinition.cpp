#include "model/TF_EditHeaderDefinition.h"

#include "language/R4_Text.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Folders.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_WindowDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextHelp = 27;
constexpr int TextNew = 7018;
constexpr int TextEdit = 7019;
constexpr int TextDelete = 7020;
constexpr int TextSave = 7021;
constexpr int TextLoad = 7022;
constexpr int TextDeletesDefinitions = 7050;
constexpr int TextContinue = 7051;
constexpr int TextSaveDefinitions = 7052;
constexpr int TextLoadDefinitions = 7053;
constexpr int TextNotADefinitionList = 7054;
constexpr int TextDeleteDefinition = 7055;
constexpr int TextCaption = 7300;
constexpr int TextField = 7301;
constexpr int TextName = 7302;
constexpr int TextValue = 7303;
constexpr int TextNumbering = 7304;
constexpr int TextStartValue = 7305;
constexpr int TextAutomaticNumbering = 7306;
constexpr int TextDefinitionFilter = 31007;
constexpr int TextAutoIncMark = 31013;
constexpr int HelpContext = 47;

/// The fixed fields a definition can fill, before the key-fields.
const QStringList& FixedTargets() {
    static const QStringList targets{QStringLiteral("Keycode"), QStringLiteral("Location"),
                                     QStringLiteral("Species"), QStringLiteral("Waldkante")};
    return targets;
}

QString ChooseDefinitionFile(QWidget* parent, int title, const QString& start, bool save) {
    const QString filter = DialogFilter(TextDefinitionFilter);
    if (!save) {
        return QFileDialog::getOpenFileName(parent, LoadText(title), start, filter);
    }
    QString fileName = QFileDialog::getSaveFileName(parent, LoadText(title), start, filter);
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty()) {
        fileName += QStringLiteral(".xml");
    }
    return fileName;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// One definition

TF_EditHeaderDefinition::TF_EditHeaderDefinition(QWidget* parent)
    : QDialog(parent), CB_Name(new QComboBox), E_Value(new QLineEdit), CB_AutoInc(new QCheckBox),
      E_StartVal(new QSpinBox), B_Ok(new QPushButton), GB_Field(new QGroupBox),
      GB_Numbering(new QGroupBox), L_Name(new QLabel), L_Value(new QLabel), L_StartVal(new QLabel),
      B_Cancel(new QPushButton), B_Help(new QPushButton) {
    setObjectName(QStringLiteral("TF_EditHeaderDefinition"));
    auto* field = new QGridLayout(GB_Field);
    auto* equals = new QLabel(QStringLiteral("="));
    QFont big = equals->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    equals->setFont(big);
    field->addWidget(L_Name, 0, 0);
    field->addWidget(L_Value, 0, 2);
    field->addWidget(CB_Name, 1, 0);
    field->addWidget(equals, 1, 1);
    field->addWidget(E_Value, 1, 2);
    field->setColumnStretch(0, 1);
    field->setColumnStretch(2, 1);
    E_StartVal->setRange(0, 99999999);
    auto* numbering = new QHBoxLayout(GB_Numbering);
    numbering->addWidget(CB_AutoInc);
    numbering->addStretch();
    numbering->addWidget(L_StartVal);
    numbering->addWidget(E_StartVal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_Ok);
    buttons->addWidget(B_Cancel);
    buttons->addWidget(B_Help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GB_Field);
    layout->addWidget(GB_Numbering);
    layout->addLayout(buttons);
    B_Ok->setDefault(true);
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_Help, &QPushButton::clicked, this, [] { ShowHelp(HelpContext); });
}

void TF_EditHeaderDefinition::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Field->setTitle(LoadText(TextField));
    GB_Numbering->setTitle(LoadText(TextNumbering));
    L_Name->setText(LoadText(TextName));
    L_Value->setText(LoadText(TextValue));
    L_StartVal->setText(LoadText(TextStartValue));
    CB_AutoInc->setText(LoadText(TextAutomaticNumbering));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
    B_Help->setText(LoadText(TextHelp));
}

bool TF_EditHeaderDefinition::Create(THeaderDefinition& definition) {
    CB_Name->clear();
    QStringList targets = FixedTargets();
    for (const THeaderProperty& property : HeaderProperties()) {
        targets.append(property.Name);
    }
    for (const QString& target : targets) {
        if (!HeaderDefinitionExists(target)) {
            CB_Name->addItem(target);
        }
    }
    CB_Name->setEnabled(true);
    THeaderDefinition created;
    if (!Run(created)) {
        return false;
    }
    definition = created;
    return true;
}

bool TF_EditHeaderDefinition::Edit(THeaderDefinition& definition) {
    CB_Name->clear();
    CB_Name->addItem(definition.Name);
    CB_Name->setEnabled(false);
    return Run(definition);
}

bool TF_EditHeaderDefinition::Run(THeaderDefinition& definition) {
    ApplyTexts();
    E_Value->setText(definition.Value);
    CB_AutoInc->setChecked(definition.AutoInc);
    E_StartVal->setValue(definition.StartVal);
    B_Ok->setEnabled(CB_Name->count() > 0);
    if (exec() != Accepted || CB_Name->currentText().isEmpty()) {
        return false;
    }
    definition.Name = CB_Name->currentText();
    definition.Value = E_Value->text();
    definition.AutoInc = CB_AutoInc->isChecked();
    definition.StartVal = E_StartVal->value();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The list page

THeaderDefinitionPage::THeaderDefinitionPage(QWidget* parent)
    : QWidget(parent), Grid(new QTableWidget), Dialog(new TF_EditHeaderDefinition(this)),
      B_New(new QPushButton), B_Edit(new QPushButton), B_Delete(new QPushButton),
      B_Save(new QPushButton), B_Load(new QPushButton) {
    Grid->setColumnCount(4);
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {B_New, B_Edit, B_Delete, B_Save, B_Load}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    connect(B_New, &QPushButton::clicked, this, &THeaderDefinitionPage::NewCommand);
    connect(B_Edit, &QPushButton::clicked, this, &THeaderDefinitionPage::EditCommand);
    connect(B_Delete, &QPushButton::clicked, this, &THeaderDefinitionPage::DeleteCommand);
    connect(B_Save, &QPushButton::clicked, this, &THeaderDefinitionPage::SaveCommand);
    connect(B_Load, &QPushButton::clicked, this, &THeaderDefinitionPage::LoadCommand);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &THeaderDefinitionPage::EditCommand);
    ChooseSaveFile = [this](const QString& proposed) {
        return ChooseDefinitionFile(this, TextSaveDefinitions, proposed, true);
    };
    ChooseOpenFile = [this](const QString& folder) {
        return ChooseDefinitionFile(this, TextLoadDefinitions, folder, false);
    };
}

void THeaderDefinitionPage::ApplyTexts() {
    B_New->setText(LoadText(TextNew));
    B_Edit->setText(LoadText(TextEdit));
    B_Delete->setText(LoadText(TextDelete));
    B_Save->setText(LoadText(TextSave));
    B_Load->setText(LoadText(TextLoad));
    Grid->setHorizontalHeaderLabels({LoadText(TextName), LoadText(TextValue),
                                     LoadText(TextNumbering), LoadText(TextStartValue)});
}

void THeaderDefinitionPage::FillGrid() {
    const auto& list = HeaderDefinitions();
    Grid->clearContents();
    Grid->setRowCount(static_cast<int>(list.size()));
    for (int row = 0; row < static_cast<int>(list.size()); ++row) {
        const THeaderDefinition& definition = list[static_cast<size_t>(row)];
        const QStringList cells{definition.Name, definition.Value,
                                definition.AutoInc ? LoadText(TextAutoIncMark) : QString(),
                                QString::number(definition.StartVal)};
        for (int column = 0; column < cells.size(); ++column) {
            Grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        }
    }
}

int THeaderDefinitionPage::SelectedDefinition() const {
    const int row = Grid->currentRow();
    return row >= 0 && row < static_cast<int>(HeaderDefinitions().size()) ? row : -1;
}

void THeaderDefinitionPage::NewCommand() {
    THeaderDefinition definition;
    if (Dialog->Create(definition)) {
        HeaderDefinitions().push_back(definition);
        FillGrid();
        Grid->setCurrentCell(Grid->rowCount() - 1, 0);
    }
}

void THeaderDefinitionPage::EditCommand() {
    const int index = SelectedDefinition();
    if (index >= 0 && Dialog->Edit(HeaderDefinitions()[static_cast<size_t>(index)])) {
        FillGrid();
        Grid->setCurrentCell(index, 0);
    }
}

void THeaderDefinitionPage::DeleteCommand() {
    const int index = SelectedDefinition();
    if (index < 0) {
        return;
    }
    const QString& name = HeaderDefinitions()[static_cast<size_t>(index)].Name;
    if (AskYesNo(LoadText(TextDeleteDefinition) + name + QLatin1Char('?')) == TAnswer::Yes) {
        HeaderDefinitions().erase(HeaderDefinitions().begin() + index);
        FillGrid();
    }
}

void THeaderDefinitionPage::SaveCommand() {
    const QString& current = Settings().HeaderDefinitionListFilename;
    const QString fileName = ChooseSaveFile(current.isEmpty() ? WorkFolder() : current);
    if (!fileName.isEmpty()) {
        SaveListAsUser(TListKind::HeaderDefinitions, fileName);
    }
}

void THeaderDefinitionPage::LoadCommand() {
    if (AskYesNo(LoadText(TextDeletesDefinitions) + QStringLiteral("\r\n") +
                 LoadText(TextContinue)) != TAnswer::Yes) {
        return;
    }
    const QString& current = Settings().HeaderDefinitionListFilename;
    const QString fileName =
        ChooseOpenFile(current.isEmpty() ? WorkFolder() : QFileInfo(current).absolutePath());
    if (fileName.isEmpty()) {
        return;
    }
    if (ReplaceListFromFile(TListKind::HeaderDefinitions, fileName) != ListLoaded) {
        ShowMessage(LoadText(TextNotADefinitionList));
        return;
    }
    Settings().HeaderDefinitionListFilename = fileName;
    ClearListUnreadable(TListKind::HeaderDefinitions);
    FillGrid();
}
