/*
 * Lets the user merge another project into the current one. Clicking a file in the browser reads
 * it into MergeSource and fills a tree and the info and settings pages. Ticks in the tree and the
 * three part boxes decide what OK merges. TMergeTreeModel keeps its ticks apart from the records'
 * own check marks. The ticks are stored as pointers into the other project, so the tree must be
 * reset before Merge moves those objects and before MergeSource is cleared. done() merges only on
 * Accepted, but it empties the tree and MergeSource whichever way the dialog closes.
 */
#include "formats/TF_ImportR4P.h"
#include "formats/R4_ImportDialogs.h"
#include "formats/TF_FileBrowser.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Progress.h"
#include "model/R4_RecordListModel.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Text numbers passed to LoadText by ApplyTexts; they are not shown directly.
constexpr int TextCaption = 8600;
constexpr int TextFiles = 8601;
constexpr int TextProject = 8602;
constexpr int TextImport = 8603;
constexpr int TextProjectInfo = 8604;
constexpr int TextProjectSettings = 8605;
constexpr int TextAllData = 8606;
constexpr int TextGlobal = 8608;
constexpr int TextDescription = 8609;
constexpr int TextSelectParts = 8610;
constexpr int TextFile = 8611;
constexpr int TextAlreadyOpened = 8612;
constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int HelpContext = 9;

// Filter pairs for the file browser: a name, then its patterns, separated by bars.
const QString ProjectFilters =
    QStringLiteral("ROVA 4 Project files|*.R4P;*.r4p|XML files|*.xml;*.XML");

/// The progress of reading the other file, on the dialog's own bar.
class TBarProgress : public TProgressSink {
public:
    // Passed to ReadMergeSource by ListFile; lives only for one read, so the bar is reused by each
    // file that is clicked.
    explicit TBarProgress(QProgressBar& bar) : Bar(bar) {}
    void Start(int maximum) override { SetRange(maximum); }
    void SetRange(int maximum) override {
        // A maximum of zero still gives the range 0..1, so the bar never gets an empty range.
        Bar.setRange(0, std::max(1, maximum));
        Bar.setValue(0);
        Bar.setVisible(true);
    }
    void SetText(const QString&) override {}
    // Stops at the maximum, so extra steps leave the bar full rather than pushing past the range.
    void Step() override { Bar.setValue(std::min(Bar.value() + 1, Bar.maximum())); }
    void Finish() override { Bar.setVisible(false); }
    // The read cannot be cancelled from here, and asking whether to abort always answers yes
    // without asking the user.
    bool CancelRequested() override { return false; }
    bool AskAbort(const QString&) override { return true; }
    void ShowWarning(const QString& text) override { ShowMessage(text); }

private:
    QProgressBar& Bar;
};

} // namespace

/// The record list's tree of the other project with check boxes of its own: the ticks say
/// what is merged and never touch the records' check marks.
class TMergeTreeModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Works on any column of the row, because mapToSource keeps the row and only Kind decides
    // whether a group or a record is returned. The static_cast holds because the constructor gives
    // this proxy a TRecordListModel as its source.
    const TDendroObject* ObjectAt(const QModelIndex& index) const {
        const auto* list = static_cast<const TRecordListModel*>(sourceModel());
        const QModelIndex source = mapToSource(index);
        if (list->Kind(source) == TRecordListModel::TKind::Group) {
            return list->GroupAt(source);
        }
        return list->RecordAt(source);
    }
    bool IsTicked(const QModelIndex& index) const { return Ticked.contains(ObjectAt(index)); }
    bool AnyTicked() const { return !Ticked.isEmpty(); }
    const QSet<const TDendroObject*>& TickedObjects() const { return Ticked; }

    /// Ticks or clears the node and everything below it.
    void SetSubtree(const QModelIndex& index, bool ticked) {
        // Only the node's own object is added here; the loop below ticks the children. Ticking a
        // group with two records therefore stores three pointers.
        if (ticked) {
            Ticked.insert(ObjectAt(index));
        } else {
            Ticked.remove(ObjectAt(index));
        }
        // Each node is announced on its own, so the view repaints every ticked row as the
        // recursion reaches it.
        emit dataChanged(index, index, {Qt::CheckStateRole});
        const QModelIndex label = index.siblingAtColumn(0);
        // Children hang off column 0, so the walk goes through the sibling in that column even
        // when a later column was clicked.
        for (int row = 0; row < rowCount(label); ++row) {
            SetSubtree(this->index(row, 0, label), ticked);
        }
    }
    void SetAll(bool ticked) {
        for (int row = 0; row < rowCount(); ++row) {
            SetSubtree(index(row, 0), ticked);
        }
    }
    // Only clears the pointers and emits no change; callers rebuild TreeSource right after, which
    // resets the view anyway.
    void Reset() { Ticked.clear(); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::CheckStateRole) {
            // Check boxes appear only in the first column, and their state comes from Ticked,
            // never from the source records' marks.
            if (index.column() != 0) {
                return QVariant();
            }
            return IsTicked(index) ? Qt::Checked : Qt::Unchecked;
        }
        return QIdentityProxyModel::data(index, role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // Any other role or column is refused, so the record data cannot be edited through this
        // tree.
        if (role != Qt::CheckStateRole || index.column() != 0) {
            return false;
        }
        // Any value other than Checked, a partial state included, clears the subtree.
        SetSubtree(index, value.toInt() == Qt::Checked);
        emit NodeClicked();
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) {
            return Qt::NoItemFlags;
        }
        // The source's flags are replaced, not extended, so rows cannot be edited or dragged here.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0) {
            flags |= Qt::ItemIsUserCheckable;
        }
        return flags;
    }

signals:
    /// The user ticked or cleared a node.
    void NodeClicked();

private:
    QSet<const TDendroObject*> Ticked;
};

TF_ImportR4P::TF_ImportR4P(QWidget* parent)
    : QDialog(parent), P_Files(new TF_FileBrowser), S_Panes(new QSplitter(Qt::Vertical)),
      GB_Files(new QGroupBox), GB_Project(new QGroupBox), VST(new QTreeView),
      PC_Pages(new QTabWidget), TS_Import(new QWidget), TS_Info(new QWidget),
      TS_Settings(new QWidget), GB_Parts(new QGroupBox), CB_Settings(new QCheckBox),
      CB_Info(new QCheckBox), CB_AllData(new QCheckBox), GB_Global(new QGroupBox),
      LB_Global(new QListWidget), GB_Description(new QGroupBox), M_Description(new QPlainTextEdit),
      LB_Settings(new QListWidget), PB_Progress(new QProgressBar), B_Ok(new QPushButton),
      B_Cancel(new QPushButton), TreeSource(new TRecordListModel(this)),
      Tree(new TMergeTreeModel(this)) {
    setObjectName(QStringLiteral("TF_ImportR4P"));
    SetHelpContext(*this, HelpContext);
    P_Files->SetFilters(ProjectFilters);
    // The proxy needs its source before the view gets it; ObjectAt depends on this pairing.
    Tree->setSourceModel(TreeSource);
    VST->setModel(Tree);
    VST->header()->setStretchLastSection(false);
    M_Description->setReadOnly(true);
    PB_Progress->setVisible(false);

    auto* files = new QVBoxLayout(GB_Files);
    files->addWidget(P_Files);
    auto* parts = new QVBoxLayout(GB_Parts);
    parts->addWidget(CB_Settings);
    parts->addWidget(CB_Info);
    parts->addWidget(CB_AllData);
    auto* importPage = new QVBoxLayout(TS_Import);
    importPage->addWidget(GB_Parts);
    importPage->addStretch();
    auto* global = new QVBoxLayout(GB_Global);
    global->addWidget(LB_Global);
    auto* description = new QVBoxLayout(GB_Description);
    description->addWidget(M_Description);
    auto* infoPage = new QVBoxLayout(TS_Info);
    infoPage->addWidget(GB_Global, 2);
    infoPage->addWidget(GB_Description, 1);
    auto* settingsPage = new QVBoxLayout(TS_Settings);
    settingsPage->addWidget(LB_Settings);
    PC_Pages->addTab(TS_Import, QString());
    PC_Pages->addTab(TS_Info, QString());
    PC_Pages->addTab(TS_Settings, QString());
    auto* project = new QHBoxLayout(GB_Project);
    project->addWidget(VST, 3);
    project->addWidget(PC_Pages, 2);
    S_Panes->addWidget(GB_Files);
    S_Panes->addWidget(GB_Project);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(S_Panes, 1);
    layout->addWidget(PB_Progress);
    layout->addLayout(DialogButtonRow(*this, B_Ok, B_Cancel));
    resize(860, 640);
    S_Panes->setSizes({280, 360});
    // A project file is listed in the project pane as soon as it is clicked: no button views it.
    P_Files->B_Info->setVisible(false);

    // A single click is enough to read a file; reading it also throws away whatever was read
    // before.
    connect(P_Files, &TF_FileBrowser::FileClicked, this, &TF_ImportR4P::ListFile);
    // A tick by hand means the choice is no longer "all data", so the box is cleared. setChecked
    // does not emit clicked, so CB_AllDataClick, which would tick or clear every node, is not run.
    // The blocker also keeps toggled quiet.
    connect(Tree, &TMergeTreeModel::NodeClicked, this, [this] {
        const QSignalBlocker blocker(CB_AllData);
        CB_AllData->setChecked(false);
        UpdateEnabled();
    });
    connect(CB_AllData, &QCheckBox::clicked, this, &TF_ImportR4P::CB_AllDataClick);
    // CB_AllData is left out here because its clicked connection calls UpdateEnabled itself.
    for (QCheckBox* box : {CB_Settings, CB_Info}) {
        connect(box, &QCheckBox::toggled, this, &TF_ImportR4P::UpdateEnabled);
    }
    connect(B_Ok, &QPushButton::clicked, this, &QDialog::accept);
    // Starts with nothing read, so every part box and OK start disabled.
    ClearLists();
}

TF_ImportR4P::~TF_ImportR4P() = default;

void TF_ImportR4P::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Files->setTitle(LoadText(TextFiles));
    GB_Project->setTitle(LoadText(TextProject));
    PC_Pages->setTabText(0, LoadText(TextImport));
    PC_Pages->setTabText(1, LoadText(TextProjectInfo));
    PC_Pages->setTabText(2, LoadText(TextProjectSettings));
    GB_Parts->setTitle(LoadText(TextSelectParts));
    CB_Settings->setText(LoadText(TextProjectSettings));
    CB_Info->setText(LoadText(TextProjectInfo));
    CB_AllData->setText(LoadText(TextAllData));
    GB_Global->setTitle(LoadText(TextGlobal));
    GB_Description->setTitle(LoadText(TextDescription));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
}

// The texts are loaded each time the dialog is shown, not in the constructor.
void TF_ImportR4P::showEvent(QShowEvent* event) {
    ApplyTexts();
    QDialog::showEvent(event);
}

void TF_ImportR4P::ClearLists() {
    // The ticks go before the rebuild, so no pointer into the old project outlives the tree that
    // showed it.
    Tree->Reset();
    TreeSource->Rebuild(nullptr, false);
    LB_Global->clear();
    LB_Settings->clear();
    M_Description->clear();
    // Signals are blocked so the toggled connections do not call UpdateEnabled once per box; it
    // runs once below instead.
    for (QCheckBox* box : {CB_Settings, CB_Info, CB_AllData}) {
        const QSignalBlocker blocker(box);
        box->setChecked(false);
    }
    UpdateEnabled();
}

void TF_ImportR4P::ListFile(const QString& fileName) {
    // Clearing first drops the tree's hold on the previous file's project before ReadMergeSource
    // refills MergeSource.
    ClearLists();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TBarProgress progress(*PB_Progress);
    // The wait cursor and the bar cover only the read. Both are undone before any message box can
    // show.
    const TMergeReadResult result = ReadMergeSource(fileName, MergeSource, &progress);
    PB_Progress->setVisible(false);
    QApplication::restoreOverrideCursor();
    // A locked file gets a message, but FillPages still runs. With nothing read, the tree stays
    // empty and UpdateEnabled keeps the boxes and OK disabled.
    if (result == TMergeReadResult::Locked) {
        ShowMessage(LoadText(TextFile) + fileName + LoadText(TextAlreadyOpened));
    }
    FillPages();
}

void TF_ImportR4P::FillPages() {
    // The tree is given the project only when the read succeeded; otherwise it is rebuilt empty.
    TreeSource->Rebuild(MergeSource.Read ? MergeSource.Project.get() : nullptr, false);
    VST->expandAll();
    VST->resizeColumnToContents(0);
    LB_Global->addItems(MergeSource.InfoLines);
    LB_Settings->addItems(MergeSource.SettingsLines);
    M_Description->setPlainText(MergeSource.Project->Description.join(QLatin1Char('\n')));
    UpdateEnabled();
}

void TF_ImportR4P::UpdateEnabled() {
    const bool read = MergeSource.Read;
    const bool settings = read && !MergeSource.SettingsLines.isEmpty();
    CB_Settings->setEnabled(settings);
    PC_Pages->setTabEnabled(2, settings);
    CB_Info->setEnabled(read);
    PC_Pages->setTabEnabled(1, read);
    // "All data" needs more than one node in the tree, so a tree with a single node cannot offer
    // it.
    CB_AllData->setEnabled(read && TreeSource->NodeCount() > 1);
    // OK needs at least one enabled choice. For example, a file with no settings lines and
    // "Project info" ticked enables OK, while ticking "Settings" is impossible because that box is
    // disabled.
    B_Ok->setEnabled((settings && CB_Settings->isChecked()) || (read && CB_Info->isChecked()) ||
                     (read && Tree->AnyTicked()));
}

void TF_ImportR4P::SetNodeTicked(const QModelIndex& index, bool ticked) {
    // Goes through setData, so NodeClicked fires and "all data" is cleared exactly as for a mouse
    // click.
    Tree->setData(index, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// Ticks or clears every top-level node with its subtree, so the tree always mirrors the box after
// a click.
void TF_ImportR4P::CB_AllDataClick(bool ticked) {
    Tree->SetAll(ticked);
    UpdateEnabled();
}

void TF_ImportR4P::Merge() {
    TProject* project = CurrentProject();
    // Returns without merging when there is no current project or no file was read; done() still
    // frees everything afterwards.
    if (!project || !MergeSource.Read) {
        return;
    }
    TMergeChoice choice;
    // Settings count only while their box is enabled, which UpdateEnabled allows only when
    // settings lines were read.
    choice.Settings = CB_Settings->isEnabled() && CB_Settings->isChecked();
    choice.Info = CB_Info->isChecked();
    choice.AllData = CB_AllData->isChecked();
    // The ticked pointers are copied into the choice before Reset empties the set.
    choice.Ticked = Tree->TickedObjects();
    // The tree shows the other project: it must let go of it before its parts move.
    Tree->Reset();
    TreeSource->Rebuild(nullptr, false);
    MergeProject(*project, MergeSource, choice);
}

// OK reaches here through accept(), so the merge runs inside done() before the dialog actually
// closes.
void TF_ImportR4P::done(int result) {
    if (result == QDialog::Accepted) {
        Merge();
    }
    // Whatever was not merged is freed now, on OK and on Cancel alike.
    ClearLists();
    // After ClearLists the tree no longer points into the other project, so the source can be
    // freed safely.
    MergeSource.Clear();
    QDialog::done(result);
}

#include "TF_ImportR4P.moc"
