/*
 * Imports the members of a group file into a new group of the current project, after the user has
 * checked and repaired where the member files lie. Clicking a group file fills the info text and
 * the TGroupEntryModel behind the member table, whose status column marks whether each member file
 * exists. Change path and Search rewrite the file names of the selected rows. The search walks
 * folders while keeping the window responsive and watching StopRequested. Accepting runs
 * ImportGroup from done, which reads every listed member and adds the records to the new group.
 */
#include "formats/TF_ImportR3Grp.h"
#include "formats/R4_Import.h"
#include "formats/R4_ImportDialogs.h"
#include "formats/TF_FileBrowser.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "shell/TF_Progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int TextCaption = 5300;
constexpr int TextFiles = 5301;
constexpr int TextGroup = 5302;
constexpr int TextSelectAll = 5303;
constexpr int TextChangePath = 5304;
constexpr int TextSearch = 5305;
constexpr int TextStop = 5306;
constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextName = 30501;
constexpr int TextDescription = 30502;

const QString GroupFilters = QStringLiteral("ROVA Group files|*.grp|All files|*.*");
/// The search keeps the window alive this often while it walks the folders.
constexpr int EventIntervalMs = 50;

/// The folder used last, kept while the program runs.
QString& LastFolder() {
    // A function-local static: it is shared by every dialog of this kind and lost when the program
    // ends.
    static QString folder;
    return folder;
}

} // namespace

int TGroupEntryModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no rows and no columns.
    return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int TGroupEntryModel::columnCount(const QModelIndex& parent) const {
    // ColumnEnd is the last column, so the count is one more than its number.
    return parent.isValid() ? 0 : ColumnEnd + 1;
}

QVariant TGroupEntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const TGroupEntry& entry = Rows[static_cast<size_t>(index.row())];
    if (index.column() == ColumnStatus) {
        // The status column only carries an icon, and only while StatusShown is set.
        if (role != Qt::DecorationRole || !StatusShown) {
            return {};
        }
        // Existence is checked each time the view asks, so an icon follows the disk without a
        // model reset.
        const QStyle::StandardPixmap mark = MemberFileExists(entry.FileName)
                                                ? QStyle::SP_DialogApplyButton
                                                : QStyle::SP_MessageBoxCritical;
        return QApplication::style()->standardIcon(mark);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case ColumnFile:
        return entry.FileName;
    case ColumnRecord:
        return entry.RecordNumber;
    case ColumnKeycode:
        return entry.Keycode;
    case ColumnMark:
        return entry.Mark;
    case ColumnEnd:
        return entry.EndYear;
    default:
        return {};
    }
}

QVariant TGroupEntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row numbers and other roles fall back to the base class.
    if (orientation == Qt::Vertical || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The names are indexed by column; the blank first name sits over the status icons.
    static const char* const names[] = {"", "File", "Record", "Keycode", "Mark", "End year"};
    return section >= 0 && section <= ColumnEnd ? QString::fromLatin1(names[section]) : QVariant();
}

void TGroupEntryModel::SetEntries(std::vector<TGroupEntry> entries) {
    // A full reset is used because the row count changes with each group file.
    beginResetModel();
    Rows = std::move(entries);
    endResetModel();
}

void TGroupEntryModel::SetFileName(int row, const QString& fileName) {
    Rows[static_cast<size_t>(row)].FileName = fileName;
    // The changed range runs from the status column to the file column, so the existence icon is
    // redrawn together with the new name.
    emit dataChanged(index(row, ColumnStatus), index(row, ColumnFile));
}

void TGroupEntryModel::ShowStatus(bool show) {
    StatusShown = show;
    // With no rows, rowCount() - 1 would be -1, so no signal is sent.
    if (!Rows.empty()) {
        emit dataChanged(index(0, ColumnStatus), index(rowCount() - 1, ColumnStatus));
    }
}

TF_ImportR3Grp::TF_ImportR3Grp(QWidget* parent)
    : QDialog(parent), P_Files(new TF_FileBrowser), S_Panes(new QSplitter(Qt::Vertical)),
      GB_Files(new QGroupBox), GB_Group(new QGroupBox), M_Info(new QPlainTextEdit),
      SG_Members(new QTableView), B_SelectAll(new QPushButton), B_ChangePath(new QPushButton),
      B_Search(new QPushButton), B_Stop(new QPushButton), L_Searching(new QLabel),
      B_Ok(new QPushButton), B_Cancel(new QPushButton), Members(new TGroupEntryModel(this)) {
    P_Files->SetFilters(GroupFilters);
    auto* files = new QVBoxLayout(GB_Files);
    files->addWidget(P_Files);
    M_Info->setReadOnly(true);
    SG_Members->setModel(Members);
    SG_Members->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG_Members->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SG_Members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG_Members->horizontalHeader()->setSectionResizeMode(TGroupEntryModel::ColumnFile,
                                                         QHeaderView::Stretch);
    SG_Members->verticalHeader()->hide();
    B_Stop->setEnabled(false);
    L_Searching->hide();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {B_SelectAll, B_ChangePath, B_Search, B_Stop}) {
        buttons->addWidget(button);
    }
    buttons->addWidget(L_Searching, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(M_Info, 1);
    auto* group = new QVBoxLayout(GB_Group);
    group->addLayout(top);
    group->addWidget(SG_Members, 2);
    group->addLayout(buttons);
    S_Panes->addWidget(GB_Files);
    S_Panes->addWidget(GB_Group);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(S_Panes, 1);
    layout->addLayout(DialogButtonRow(*this, B_Ok, B_Cancel));
    B_Ok->setDefault(true);
    resize(760, 640);
    // A group file is shown in the group pane as soon as it is clicked: no button views it.
    P_Files->B_Info->setVisible(false);

    connect(P_Files, &TF_FileBrowser::FileClicked, this, &TF_ImportR3Grp::ShowGroupFile);
    connect(B_SelectAll, &QPushButton::clicked, this, &TF_ImportR3Grp::SelectAll);
    // Shared by the button and a double click on the table. Both act on the selected rows, and a
    // cancelled folder choice changes nothing.
    const auto askAndChangePath = [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, QString(), P_Files->Folder());
        if (!folder.isEmpty()) {
            ChangePath(folder);
        }
    };
    connect(B_ChangePath, &QPushButton::clicked, this, askAndChangePath);
    connect(SG_Members, &QTableView::doubleClicked, this, askAndChangePath);
    connect(B_Search, &QPushButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, QString(), P_Files->Folder());
        if (!folder.isEmpty()) {
            SearchFolder(folder);
        }
    });
    // Only sets the flag. The search sees it at its next folder, and this click is delivered
    // through the event processing inside SearchFolder.
    connect(B_Stop, &QPushButton::clicked, this, [this] { StopRequested = true; });
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_ImportR3Grp::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Files->setTitle(LoadText(TextFiles));
    GB_Group->setTitle(LoadText(TextGroup));
    B_SelectAll->setText(LoadText(TextSelectAll));
    B_ChangePath->setText(LoadText(TextChangePath));
    B_Search->setText(LoadText(TextSearch));
    B_Stop->setText(LoadText(TextStop));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
}

void TF_ImportR3Grp::showEvent(QShowEvent* event) {
    ApplyTexts();
    P_Files->SetFolder(LastFolder());
    QDialog::showEvent(event);
}

void TF_ImportR3Grp::done(int result) {
    // A search still running stops at its next folder; done can be reached through the events the
    // search processes.
    StopRequested = true;
    LastFolder() = P_Files->Folder();
    // The import runs before the base class closes the dialog, and only when the dialog is
    // accepted with a project open.
    if (result == QDialog::Accepted && CurrentProject()) {
        ImportGroup(*CurrentProject());
    }
    QDialog::done(result);
}

void TF_ImportR3Grp::ShowGroupFile(const QString& fileName) {
    M_Info->clear();
    const TGroupInfo info = ReadGroupFile(fileName);
    // Status 1 leaves the earlier members and name in place and only hides their icons.
    if (info.Status == 1) {
        Members->ShowStatus(false);
        return;
    }
    GroupName = info.Name;
    Members->ShowStatus(true);
    Members->SetEntries(info.Entries);
    if (info.Kind.isEmpty()) {
        return; // neither version: an empty pane and no members
    }
    M_Info->setPlainText(QStringList{info.Kind, LoadText(TextName) + info.Name,
                                     LoadText(TextDescription), info.Description}
                             .join(QLatin1Char('\n')));
}

void TF_ImportR3Grp::SelectAll() {
    SG_Members->selectAll();
}

std::vector<int> TF_ImportR3Grp::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : SG_Members->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    return rows;
}

void TF_ImportR3Grp::ChangePath(const QString& folder) {
    // Every selected row is moved, whether or not its file exists there; PointMissingTo moves only
    // missing members.
    for (int row : SelectedRows()) {
        Members->SetFileName(
            row, MovedMemberFile(Members->Entries()[static_cast<size_t>(row)].FileName, folder));
    }
}

void TF_ImportR3Grp::PointMissingTo(const QString& folder) {
    for (int row : SelectedRows()) {
        const QString& fileName = Members->Entries()[static_cast<size_t>(row)].FileName;
        // Rows whose file already exists are left alone, and a missing one changes only when the
        // moved name exists, so a search never breaks a good entry.
        if (MemberFileExists(fileName)) {
            continue;
        }
        const QString moved = MovedMemberFile(fileName, folder);
        if (MemberFileExists(moved)) {
            Members->SetFileName(row, moved);
        }
    }
}

void TF_ImportR3Grp::SearchFolder(const QString& folder) {
    StopRequested = false;
    B_Search->setEnabled(false);
    B_Stop->setEnabled(true);
    L_Searching->show();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Each folder is tried for the selected missing members. Events are processed at most every 50
    // ms so the window repaints and Stop can be clicked. Returning false ends the walk.
    WalkFolders(folder, [this, &sinceEvents](const QString& current) {
        L_Searching->setText(current);
        PointMissingTo(current);
        if (sinceEvents.elapsed() >= EventIntervalMs) {
            QApplication::processEvents();
            sinceEvents.restart();
        }
        return !StopRequested;
    });
    // The buttons are restored whether the walk finished or was stopped.
    B_Search->setEnabled(true);
    B_Stop->setEnabled(false);
    L_Searching->hide();
}

TGroup* TF_ImportR3Grp::ImportGroup(TProject& project) {
    // The new group is created with no parent passed, named after the group file, and becomes the
    // active group before the members go in.
    TGroup* group = AddImportGroup(project, GroupName, nullptr);
    project.ActiveGroup = group;
    TRecordList records;
    std::vector<TReadResult> problems;
    // All members are read before any is added, so the progress window knows its total. Read
    // problems are collected and shown after the import.
    ReadGroupMembers(Members->Entries(), ReadOptionsFromSettings(), records, &problems);
    TF_Progress* progress = F_Progress();
    // The progress window may be absent. When it is present, abort is hidden, and the loop below
    // has no way to end early.
    if (progress) {
        progress->Begin(QString(), static_cast<int>(records.size()));
        progress->HideAbort();
    }
    // The members join the new group whatever their keycodes: there is no duplicate question.
    TFixedImportAnswers keepAll(TDuplicateAnswer::LoadAnyway);
    TRecordImport import(project, keepAll, group);
    for (auto& record : records) {
        if (progress) {
            progress->Step();
            progress->SetText(record->Keycode);
        }
        import.Add(std::move(record));
    }
    import.Finish();
    if (progress) {
        progress->End();
    }
    ShowReadProblems(problems);
    return group;
}
