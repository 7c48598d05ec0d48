#pragma once

#include "model/R4_RecordOps.h"

#include <QWidget>
#include <functional>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QToolBar;
class QTreeView;
class TF_EditRecord;
class TF_Info;
class TRecordListModel;

/// The record list: the current project as a tree of groups, records and mean values, with
/// the group, record, role and mean-value commands, the end-year controls of the sample and
/// the status panel of the active group. Every command runs on the project through
/// R4_RecordOps; afterwards the tree is rebuilt and ProjectChanged asks the main window to
/// refresh its views.
class TF_RecordList : public QWidget {
    Q_OBJECT
public:
    explicit TF_RecordList(QWidget* parent = nullptr);

    /// Rebuilds the tree from the current project and applies the texts.
    void Refresh();
    /// The object the user clicked last.
    TFocus Focus() const { return CurrentFocus; }
    TRecordListModel* ListModel() const { return Model; }
    QTreeView* Tree() const { return VST; }
    /// The record editor the list opens (created on first use when none was given).
    void SetRecordEditor(TF_EditRecord* editor) { RecordEditor = editor; }
    /// The tree draws no selection while the record editor is open.
    void SetEditorOpen(bool open);
    /// A record chosen in another window (a bar of the bar graph) becomes the focused object,
    /// its owner the active group.
    void FocusRecord(TRecord* record);
    /// Puts the valid-rings button down: another window restricted the sample to its valid
    /// rings.
    void PutValidRingsButtonDown();
    /// Whether the valid-rings button is down.
    bool ValidRingsButtonDown() const;
    /// The record menu (one or several records) for a record chosen in another window.
    void ShowRecordMenu(TRecord* record, const QPoint& globalPosition);

    /// The tree's column widths from the settings (ColWidth0 ..), and back.
    void ApplyColumnWidths();
    void StoreColumnWidths() const;
    /// Whether Paste has something to paste (the main window's record clipboard); Paste is
    /// disabled without it.
    std::function<bool()> PasteAvailable;

    // Commands the main window also offers.
    void EditRecordProperties(TRecord* record);
    void EditHeadersOfSelection();
    void CreateGroupCommand(bool subGroup);
    void GroupPropertiesCommand();
    void SortCommand(TSortScope scope);

signals:
    /// The project changed: the main window refreshes title, graphs and panels.
    void ProjectChanged();
    /// The main window's command that edits the sample.
    void EditSampleRequested();
    /// Copy, paste and close project belong to the main window.
    void CopyRequested();
    void PasteRequested();
    void CloseProjectRequested();
    /// The graphs scroll to the record.
    void DisplayRequested(TRecord* record);
    /// A key the tree has no use for: it goes to the YT graph (Ctrl + Up / Down shift the
    /// selected curves there, Shift is its valid-ring cursor).
    void KeyForGraph(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Keys the tree left unused arrive here.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void CreateToolBar();
    void CreateEndYearControls();
    void ApplyTexts();
    /// After a command: when it changed the project, rebuild the tree and tell the main window.
    void Done(bool changed);
    void RestoreTreeState();
    void UpdateControls();
    void UpdateEndYear();
    TProject* Project() const;
    bool FocusStillExists() const;

    // Tree events.
    void VSTCurrentChanged(const QModelIndex& current);
    void VSTSelectionChanged();
    void VSTExpansionChanged(const QModelIndex& index, bool expanded);
    void VSTCheckClicked(const QModelIndex& index);
    /// The filter column's check box: the record's index function off or on again.
    void VSTFilterClicked(TRecord* record);
    void VSTContextMenu(const QPoint& position);
    void VSTHeaderClick(int column);
    void VSTKeyPress(int key);

    // Menus.
    QMenu* ProjectMenu();
    QMenu* GroupMenu(TGroup* group);
    QMenu* GroupsMenu();
    QMenu* MeanValueMenu(TGroup* group);
    QMenu* RecordMenu(TRecord* record, int selectedCount);
    void AddMoveMenu(QMenu* menu, int title, int firstItem, const std::function<bool(TMove)>& move);
    QMenu* DisplayOptionsMenu(QMenu* parent);
    void AddPasteAction(QMenu* menu);

    // Commands with dialogs.
    void MoveGroupCommand(TGroup* group);
    void MoveRecordsCommand();
    void DeleteKeyCommand();
    void ConvertMeanCommand(TGroup* group);
    void ScrollStep(int endYear);
    int CountSelectedNodes() const;
    TF_EditRecord* Editor();
    /// False (with the message) while the editor is open on another record.
    bool EditorAvailable();
    void CompareUnderCursor(const QPoint& position);
    void SB_CheckStateClick(bool down);
    /// The record information window on the record or group under the cursor.
    void InfoCommand();

    QTreeView* VST = nullptr;
    TRecordListModel* Model = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* SB_Mean = nullptr;
    QAction* SB_Reference = nullptr;
    QAction* SB_Sample = nullptr;
    QAction* SB_SwapRefSample = nullptr;
    QAction* SB_X = nullptr;
    QAction* SB_UnX = nullptr;
    QAction* SB_UseMarker = nullptr;
    QAction* SB_Sync = nullptr;
    QAction* SB_Sort = nullptr;
    QAction* SB_Filter = nullptr;
    QAction* SB_Info = nullptr;
    QAction* SB_GroupLock = nullptr;
    QAction* SB_CheckState = nullptr;
    QAction* SB_ShowMeanOnly = nullptr;
    QScrollBar* SB_Offset = nullptr;
    QLineEdit* FE_Offset = nullptr;
    QLineEdit* FE_DateEdit = nullptr;
    QLabel* StatusPanel = nullptr;
    QLabel* ComparisonPanel = nullptr;
    const TRecord* ComparedRecord = nullptr;
    TF_EditRecord* RecordEditor = nullptr;
    TF_Info* InfoWindow = nullptr;
    TFocus CurrentFocus;
    bool Rebuilding = false;
    bool SortAscending = true;
    /// The synchronisation window is open in interactive mode: "Sync" waits for its close.
    bool SyncWindowOpen = false;
};
