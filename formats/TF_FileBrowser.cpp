/*
 * Builds a two-pane file browser widget. A folder tree over one QFileSystemModel lists
 * directories. A second model lists the files of the chosen folder in either a list view or a
 * detail tree, and the two views share one selection model. SetFolder picks an existing folder,
 * selects it in the tree and roots the file views there; tree navigation, Up and F5 also reach the
 * views through ShowFolder. SetFilters loads label and mask pairs into the combo box, and
 * ApplyFilter turns the chosen masks into name filters. Clicks and double clicks are reported as
 * full paths through signals, and Info shows the text of the chosen files.
 */
#include "formats/TF_FileBrowser.h"
#include "formats/R4_ImportDialogs.h"
#include "language/R4_Text.h"
#include "platform/R4_Folders.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The four view styles take their captions from TextLargeIcons plus the style number, so those
// keys must stay consecutive.
constexpr int TextLargeIcons = 2003; // 2004 Small icons, 2005 List, 2006 Detailed
constexpr int TextNetwork = 2012;
constexpr int StyleCount = 4;

} // namespace

TF_FileBrowser::TF_FileBrowser(QWidget* parent)
    : QWidget(parent), S_Split(new QSplitter(this)), TV_Folders(new QTreeView),
      SW_Files(new QStackedWidget), LV_Files(new QListView), TV_Files(new QTreeView),
      CB_Filter(new QComboBox), SB_View(new QToolButton), SB_Up(new QToolButton),
      B_Network(new QPushButton), B_Info(new QPushButton), FolderModel(new QFileSystemModel(this)),
      FileModel(new QFileSystemModel(this)) {
    // The folder model lists only directories and drives. Rooting it at the empty path starts at
    // the top of the file system.
    FolderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FolderModel->setRootPath(QString());
    TV_Folders->setModel(FolderModel);
    // Only the name column stays visible.
    for (int column = 1; column < FolderModel->columnCount(); ++column) {
        TV_Folders->hideColumn(column);
    }
    TV_Folders->setHeaderHidden(true);
    // Long and deeply nested folder names scroll sideways instead of being cut off.
    TV_Folders->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TV_Folders->header()->setStretchLastSection(false);
    FileModel->setFilter(QDir::Files);
    // Files that match no mask are hidden instead of greyed out.
    FileModel->setNameFilterDisables(false);
    LV_Files->setModel(FileModel);
    TV_Files->setModel(FileModel);
    TV_Files->setRootIsDecorated(false);
    LV_Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Both file views share LV_Files's selection model. SelectedFiles and CurrentFile therefore
    // read the same selection whichever view is shown.
    TV_Files->setSelectionModel(LV_Files->selectionModel());
    TV_Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SW_Files->addWidget(LV_Files);
    SW_Files->addWidget(TV_Files);
    S_Split->addWidget(TV_Folders);
    S_Split->addWidget(SW_Files);
    // The file names need the room more than the folder tree, which still shows a few levels
    // of names at the dialogs' first size.
    S_Split->setStretchFactor(1, 2);
    // The first widths are 260 and 440 pixels; later extra width follows the stretch factors.
    S_Split->setSizes({260, 440});

    SB_Up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    SB_View->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    SB_View->setPopupMode(QToolButton::InstantPopup);
    auto* styles = new QMenu(SB_View);
    // Each action captures its style number, and ApplyTexts gives the actions their captions in
    // the same order.
    for (int style = 0; style < StyleCount; ++style) {
        styles->addAction(QString(), this, [this, style] { SetViewStyle(style); });
    }
    SB_View->setMenu(styles);
    // Connecting network drives is the file manager's business on this system: the button
    // keeps its text but is not offered.
    B_Network->setVisible(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(CB_Filter, 1);
    bar->addWidget(SB_Up);
    bar->addWidget(SB_View);
    bar->addWidget(B_Network);
    bar->addWidget(B_Info);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(S_Split, 1);

    // The model reads folders in the background: rows keep arriving and being sorted above
    // the chosen folder after it was chosen, so it is kept in view until the user takes over
    // the tree.
    const auto followChosenFolder = [this] {
        // SetFolder sets FollowsChosenFolder; eventFilter clears it at the first press, wheel or
        // key in the tree.
        if (FollowsChosenFolder) {
            RevealCurrentFolder();
        }
    };
    connect(FolderModel, &QFileSystemModel::rowsInserted, this, followChosenFolder);
    connect(FolderModel, &QFileSystemModel::layoutChanged, this, followChosenFolder);
    // Both the tree and its viewport are watched, because mouse and wheel events arrive at the
    // viewport and key presses at the tree.
    TV_Folders->installEventFilter(this);
    TV_Folders->viewport()->installEventFilter(this);
    // A folder reached by the keys is listed as a clicked one is.
    connect(TV_Folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid()) {
                    ShowFolder(FolderModel->filePath(index));
                }
            });
    connect(SB_Up, &QToolButton::clicked, this, [this] {
        // cdUp fails at the top of the file system, which leaves the folder unchanged.
        QDir folder(Folder());
        if (folder.cdUp()) {
            SetFolder(folder.path());
        }
    });
    // The filter is applied here first and then reported. SetFilters blocks this signal, so
    // loading filters emits nothing.
    connect(CB_Filter, &QComboBox::currentIndexChanged, this, [this](int index) {
        ApplyFilter(index);
        emit FilterChanged(index);
    });
    // The file under the cursor is listed whether it was clicked or reached by the keys.
    connect(LV_Files->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid()) {
                    emit FileClicked(PathOf(index));
                }
            });
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(LV_Files), static_cast<QAbstractItemView*>(TV_Files)}) {
        // Double clicks are taken from either view, since only one of them is shown at a time.
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { emit FileDoubleClicked(PathOf(index)); });
    }
    connect(B_Info, &QPushButton::clicked, this, &TF_FileBrowser::B_InfoClick);
    ApplyTexts();
    SetViewStyle(2);
}

void TF_FileBrowser::ApplyTexts() {
    // This relies on the menu holding StyleCount actions in style order, as the constructor adds
    // them.
    const QList<QAction*> actions = SB_View->menu()->actions();
    for (int style = 0; style < StyleCount; ++style) {
        actions[style]->setText(LoadText(TextLargeIcons + style));
    }
    B_Network->setText(LoadText(TextNetwork));
}

// filters alternates labels and masks separated by '|'. For example, "Text|*.txt;*.asc|All|*"
// gives two entries, and the first mask becomes two name filters. A trailing label without a mask
// is dropped.
void TF_FileBrowser::SetFilters(const QString& filters, int index) {
    const QStringList parts = filters.split(QLatin1Char('|'));
    QSignalBlocker blocker(CB_Filter);
    CB_Filter->clear();
    FilterMasks.clear();
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        CB_Filter->addItem(parts[i]);
        FilterMasks.append(parts[i + 1]);
    }
    CB_Filter->setCurrentIndex(index);
    // If the index is outside the masks, ApplyFilter leaves the previous name filters in place.
    ApplyFilter(index);
}

int TF_FileBrowser::FilterIndex() const {
    return CB_Filter->currentIndex();
}

void TF_FileBrowser::ApplyFilter(int index) {
    if (index < 0 || index >= FilterMasks.size()) {
        return;
    }
    // The model matches masks regardless of case: other systems write ".FH" as well as ".fh".
    FileModel->setNameFilters(FilterMasks[index].split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

// Style 0 shows large icons in icon mode. Style 1 shows small icons in a single unwrapped row, and
// style 2 a list flowing down in wrapped columns. Style 3 shows the detail tree instead of the
// list view.
void TF_FileBrowser::SetViewStyle(int style) {
    SW_Files->setCurrentWidget(style == 3 ? static_cast<QWidget*>(TV_Files) : LV_Files);
    LV_Files->setViewMode(style == 0 ? QListView::IconMode : QListView::ListMode);
    const int size = style == 0 ? 32 : 16;
    LV_Files->setIconSize(QSize(size, size));
    LV_Files->setFlow(style == 2 ? QListView::TopToBottom : QListView::LeftToRight);
    LV_Files->setWrapping(style != 1);
    LV_Files->setResizeMode(QListView::Adjust);
}

void TF_FileBrowser::SetFolder(const QString& folder) {
    // The requested folder is tried first, then WorkFolder(), then the home folder; the first that
    // is non-empty and exists wins. A deleted folder with an existing work folder therefore opens
    // the work folder.
    QString existing = QDir::homePath();
    for (const QString& candidate : {folder, WorkFolder()}) {
        if (!candidate.isEmpty() && QDir(candidate).exists()) {
            existing = candidate;
            break;
        }
    }
    // Selecting the tree item fires currentChanged only when the index changes. The explicit
    // ShowFolder below covers the case where it does not fire.
    TV_Folders->setCurrentIndex(FolderModel->index(existing));
    FollowsChosenFolder = true;
    RevealCurrentFolder();
    ShowFolder(existing);
}

void TF_FileBrowser::SelectFile(const QString& fileName) {
    SetFolder(QFileInfo(fileName).absolutePath());
    // This sets the current file in the shared selection model; a valid index reaches FileClicked
    // through the currentChanged connection.
    LV_Files->setCurrentIndex(FileModel->index(fileName));
}

void TF_FileBrowser::RevealCurrentFolder() {
    const QModelIndex current = TV_Folders->currentIndex();
    // Every ancestor is expanded so the current folder can be scrolled to the centre.
    for (QModelIndex above = current.parent(); above.isValid(); above = above.parent()) {
        TV_Folders->expand(above);
    }
    TV_Folders->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void TF_FileBrowser::ShowFolder(const QString& folder) {
    // setRootPath returns the folder's index, and both views are rooted at it.
    const QModelIndex root = FileModel->setRootPath(folder);
    LV_Files->setRootIndex(root);
    TV_Files->setRootIndex(root);
}

QString TF_FileBrowser::Folder() const {
    return FileModel->rootPath();
}

QString TF_FileBrowser::PathOf(const QModelIndex& index) const {
    return index.isValid() ? FileModel->filePath(index) : QString();
}

// selectedRows yields one column-0 index per selected row, so the detail view's extra columns do
// not repeat files.
QStringList TF_FileBrowser::SelectedFiles() const {
    QStringList files;
    for (const QModelIndex& index : LV_Files->selectionModel()->selectedRows()) {
        files.append(PathOf(index));
    }
    return files;
}

QString TF_FileBrowser::CurrentFile() const {
    return PathOf(LV_Files->currentIndex());
}

void TF_FileBrowser::B_InfoClick() {
    QStringList files = SelectedFiles();
    // With no selection, this falls back to the current file; with neither, nothing is shown.
    if (files.isEmpty() && !CurrentFile().isEmpty()) {
        files.append(CurrentFile());
    }
    for (const QString& file : files) {
        ShowFileText(file, this);
    }
}

void TF_FileBrowser::Refresh() {
    // The folder is captured before the model is re-rooted at the empty path, because Folder()
    // reads the model's root.
    const QString folder = Folder();
    FileModel->setRootPath(QString());
    ShowFolder(folder);
}

bool TF_FileBrowser::eventFilter(QObject* watched, QEvent* event) {
    // A press, wheel or key event in the tree ends folder following; the event itself always
    // passes on.
    const bool userTouchesTree = event->type() == QEvent::MouseButtonPress ||
                                 event->type() == QEvent::Wheel ||
                                 event->type() == QEvent::KeyPress;
    if (userTouchesTree && (watched == TV_Folders || watched == TV_Folders->viewport())) {
        FollowsChosenFolder = false;
    }
    return QWidget::eventFilter(watched, event);
}

void TF_FileBrowser::keyPressEvent(QKeyEvent* event) {
    // F5 refreshes and is consumed; other keys go to the base class.
    if (event->key() == Qt::Key_F5) {
        Refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}
