#include "model/TF_EditVocabulary.h"

#include "language/R4_Text.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Folders.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_WindowDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int TextOk = 2000;
constexpr int TextHelp = 27;
constexpr int TextEditList = 6000;
constexpr int TextNewRecords = 6001;
constexpr int TextDeleteRecord = 6002;
constexpr int TextSaveList = 6003;
constexpr int TextLoadList = 6004;
constexpr int TextWaldkante = 6010;
constexpr int TextLocation = 6011;
constexpr int TextSpecies = 6012;
constexpr int TextNumber = 6013;
constexpr int TextComment = 6014;
constexpr int TextSaveListQuestion = 6015;
constexpr int TextNotA = 6016;
constexpr int TextList = 6017;
constexpr int TextOrEmpty = 6018;
constexpr int TextAutoUpdate = 31001;
constexpr int TextLocationFilter = 31003;
constexpr int TextSpeciesFilter = 31004;
constexpr int TextWaldkanteFilter = 31005;

QString CellText(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The shared part

TF_ListEditor::TF_ListEditor(TListKind kind, QWidget* parent)
    : QDialog(parent, Qt::Tool), Kind(kind), Table(new QTableWidget(this)),
      Buttons(new QHBoxLayout), B_Ok(new QPushButton), B_Help(new QPushButton) {
    setModal(true);
    setSizeGripEnabled(true);
    resize(560, 420);
    Table->verticalHeader()->hide();
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->installEventFilter(this);
    Table->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table);
    layout->addLayout(Buttons);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(B_Ok);
    bottom->addWidget(B_Help);
    layout->addLayout(bottom);
    B_Ok->setDefault(true);
    connect(B_Ok, &QPushButton::clicked, this, [this] { AskSaveAndClose(); });
    connect(B_Help, &QPushButton::clicked, this, [this] { ShowHelp(HelpContext()); });
    connect(Table, &QTableWidget::itemChanged, this, [this] {
        if (!Filling) {
            MarkChanged();
        }
    });
    ChooseSaveFile = [this](const QString& proposed) {
        QString fileName =
            QFileDialog::getSaveFileName(this, QString(), proposed, DialogFilter(FilterText()));
        if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty()) {
            fileName += QStringLiteral(".xml");
        }
        return fileName;
    };
    ChooseOpenFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder, DialogFilter(FilterText()));
    };
}

void TF_ListEditor::Execute() {
    B_Ok->setText(LoadText(TextOk));
    B_Help->setText(LoadText(TextHelp));
    ApplyTexts();
    Filling = true;
    FillGrid();
    Filling = false;
    UpdateCaption();
    exec();
    // The mark belongs to one showing; an entry added just before it counts as a change.
    Changed = false;
}

void TF_ListEditor::MarkChanged() {
    Changed = true;
}

void TF_ListEditor::UpdateCaption() {
    setWindowTitle(CaptionStart() + QStringLiteral(" [") + ShortenPath(ListFileSetting(Kind), 40) +
                   QLatin1Char(']'));
}

QPushButton* TF_ListEditor::AddButton(const std::function<void()>& onClick) {
    auto* button = new QPushButton;
    Buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, onClick);
    return button;
}

bool TF_ListEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Table && event->type() == QEvent::KeyPress) {
        MarkChanged();
    }
    if (watched == Table->viewport() && event->type() == QEvent::Resize) {
        GridResized();
    }
    return QDialog::eventFilter(watched, event);
}

QString TF_ListEditor::StartFolder() const {
    const QString& fileName = ListFileSetting(Kind);
    if (!fileName.isEmpty()) {
        return QFileInfo(fileName).absolutePath();
    }
    switch (Kind) {
    case TListKind::Location:
        return WorkLocationsFolder();
    case TListKind::Species:
        return WorkSpeciesFolder();
    case TListKind::WaldKante:
        return Settings().WaldkanteDir;
    case TListKind::HeaderDefinitions:
    case TListKind::HeaderProperties:
        break;
    }
    return WorkFolder();
}

bool TF_ListEditor::SaveListCommand() {
    ReadGrid();
    const QString& current = ListFileSetting(Kind);
    const QString fileName = ChooseSaveFile(current.isEmpty() ? StartFolder() : current);
    if (fileName.isEmpty() || !SaveListAsUser(Kind, fileName)) {
        return false;
    }
    UpdateCaption();
    Changed = false;
    return true;
}

void TF_ListEditor::LoadListCommand() {
    const QString fileName = ChooseOpenFile(StartFolder());
    if (fileName.isEmpty()) {
        return;
    }
    ReadGrid();
    if (ReplaceListFromFile(Kind, fileName) != ListLoaded) {
        LoadFailed();
        return;
    }
    Filling = true;
    FillGrid();
    Filling = false;
    ListFileSetting(Kind) = fileName;
    ClearListUnreadable(Kind);
    UpdateCaption();
    Changed = false;
}

// ---------------------------------------------------------------------------------------------
// Vocabularies

TF_EditVocabulary::TF_EditVocabulary(TVocabularyKind kind, QWidget* parent)
    : TF_ListEditor(static_cast<TListKind>(kind), parent), VocabularyKind(kind),
      B_New(AddButton([this] { NewRowCommand(); })),
      B_Delete(AddButton([this] { DeleteRowCommand(); })),
      B_Save(AddButton([this] { SaveListCommand(); })),
      B_Load(AddButton([this] { LoadListCommand(); })), CB_AutoUpdate(new QCheckBox) {
    static_assert(
        static_cast<int>(TVocabularyKind::Location) == static_cast<int>(TListKind::Location) &&
        static_cast<int>(TVocabularyKind::WaldKante) == static_cast<int>(TListKind::WaldKante));
    ButtonRow()->addStretch();
    ButtonRow()->addWidget(CB_AutoUpdate);
    const bool numbered = VocabularyKind != TVocabularyKind::WaldKante;
    Grid()->setColumnCount(numbered ? 3 : 2);
    Grid()->horizontalHeader()->setStretchLastSection(true);
    connect(CB_AutoUpdate, &QCheckBox::toggled, this, [this](bool on) { AskSetting() = on; });
}

int TF_EditVocabulary::KindText() const {
    switch (VocabularyKind) {
    case TVocabularyKind::Location:
        return TextLocation;
    case TVocabularyKind::Species:
        return TextSpecies;
    case TVocabularyKind::WaldKante:
        break;
    }
    return TextWaldkante;
}

bool& TF_EditVocabulary::AskSetting() const {
    TSettings& s = Settings();
    switch (VocabularyKind) {
    case TVocabularyKind::Location:
        return s.LocationListAskForListUpdate;
    case TVocabularyKind::Species:
        return s.SpeciesListAskForListUpdate;
    case TVocabularyKind::WaldKante:
        break;
    }
    return s.WaldkanteListAskForListUpdate;
}

int TF_EditVocabulary::NameColumn() const {
    return VocabularyKind == TVocabularyKind::WaldKante ? 0 : 1;
}

void TF_EditVocabulary::ApplyTexts() {
    B_New->setText(LoadText(TextNewRecords));
    B_Delete->setText(LoadText(TextDeleteRecord));
    B_Save->setText(LoadText(TextSaveList));
    B_Load->setText(LoadText(TextLoadList));
    CB_AutoUpdate->setText(LoadText(TextAutoUpdate));
    CB_AutoUpdate->setChecked(AskSetting());
    QStringList headers{LoadText(KindText()), LoadText(TextComment)};
    if (VocabularyKind != TVocabularyKind::WaldKante) {
        headers.prepend(LoadText(TextNumber));
    }
    Grid()->setHorizontalHeaderLabels(headers);
}

QString TF_EditVocabulary::CaptionStart() const {
    return LoadText(TextEditList) + LoadText(KindText());
}

int TF_EditVocabulary::FilterText() const {
    switch (VocabularyKind) {
    case TVocabularyKind::Location:
        return TextLocationFilter;
    case TVocabularyKind::Species:
        return TextSpeciesFilter;
    case TVocabularyKind::WaldKante:
        break;
    }
    return TextWaldkanteFilter;
}

int TF_EditVocabulary::HelpContext() const {
    return 26 + static_cast<int>(VocabularyKind);
}

void TF_EditVocabulary::FillGrid() {
    const auto& list = Vocabulary(VocabularyKind);
    QTableWidget& grid = *Grid();
    grid.setRowCount(std::max<int>(1, static_cast<int>(list.size())));
    grid.clearContents();
    const bool numbered = VocabularyKind != TVocabularyKind::WaldKante;
    for (int row = 0; row < static_cast<int>(list.size()); ++row) {
        const TVocabularyEntry& entry = list[static_cast<size_t>(row)];
        QStringList cells{entry.Name, entry.Comment};
        if (numbered) {
            cells.prepend(entry.Number);
        }
        for (int column = 0; column < cells.size(); ++column) {
            grid.setItem(row, column, new QTableWidgetItem(cells.at(column)));
        }
    }
}

void TF_EditVocabulary::ReadGrid() {
    auto& list = Vocabulary(VocabularyKind);
    list.clear();
    const QTableWidget& grid = *Grid();
    const int name = NameColumn();
    for (int row = 0; row < grid.rowCount(); ++row) {
        TVocabularyEntry entry;
        entry.Name = CellText(grid, row, name);
        if (entry.Name.isEmpty()) {
            continue;
        }
        entry.Comment = CellText(grid, row, name + 1);
        if (name > 0) {
            entry.Number = CellText(grid, row, 0);
        }
        list.push_back(entry);
    }
}

void TF_EditVocabulary::LoadFailed() {
    ShowMessage(LoadText(TextNotA) + LoadText(KindText()) + LoadText(TextList) +
                LoadText(TextOrEmpty));
}

void TF_EditVocabulary::AskSaveAndClose() {
    ReadGrid();
    if (!ListChanged()) {
        accept();
        return;
    }
    switch (AskYesNoCancel(LoadText(TextSaveListQuestion))) {
    case TAnswer::Yes:
        if (SaveListCommand()) {
            accept();
        }
        return;
    case TAnswer::No:
        accept();
        return;
    default:
        return;
    }
}

void TF_EditVocabulary::AddVocabularyEntry(const QString& name) {
    Vocabulary(VocabularyKind).push_back({name, {}, {}});
    Filling = true;
    FillGrid();
    Filling = false;
    MarkChanged();
}

void TF_EditVocabulary::NewRowCommand() {
    Grid()->insertRow(Grid()->rowCount());
    Grid()->setCurrentCell(Grid()->rowCount() - 1, NameColumn());
    MarkChanged();
}

void TF_EditVocabulary::DeleteRowCommand() {
    QTableWidget& grid = *Grid();
    const int row = grid.currentRow();
    if (row < 0) {
        return;
    }
    if (grid.rowCount() > 1) {
        grid.removeRow(row);
    } else {
        for (int column = 0; column < grid.columnCount(); ++column) {
            delete grid.takeItem(row, column);
        }
    }
    MarkChanged();
}

void TF_EditVocabulary::GridResized() {
    QTableWidget& grid = *Grid();
    const int width = grid.viewport()->width();
    if (VocabularyKind == TVocabularyKind::WaldKante) {
        grid.setColumnWidth(0, width / 3);
        return;
    }
    grid.setColumnWidth(0, width / 7);
    grid.setColumnWidth(1, width * 3 / 7);
}
