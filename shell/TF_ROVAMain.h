#pragma once

#include "model/R4_Settings.h"
#include "model/R4_Vocabulary.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QDockWidget;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TF_EditHeaderProperty;
class TF_EditRecord;
class TF_EditVocabulary;
class TF_Setup;
class TF_Editor;
class TF_RecordList;
class TF_CheckGMV;
class TF_MissingRing;
class TRecord;
class TProject;
class TProjectDialogs;
class TF_ITRDB;
class TStatxPanel;
class TLMXLink;

/// The frame of the workbench: the three graph windows in a multiple-document area, the
/// record list and the projects window as docks, seven toolbars, the statistics panel and
/// the status bar. Every command of the menus and toolbars is an action named after its
/// command (M_..., SB_...); a command whose window is not part of the program yet stays
/// disabled.
class TF_ROVAMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_ROVAMain(QWidget* parent = nullptr);
    ~TF_ROVAMain() override;

    /// The action of a command, nullptr for an unknown name.
    QAction* Command(const QString& name) const;

    // Life cycle (start-up and shut-down).
    /// The first show: settings, work folders, running marker, command-line project.
    void FirstShow(const QStringList& arguments);
    /// A later copy of the program was started with these arguments.
    void InstanceStarted(const QStringList& arguments);
    /// Asks to save every modified project, last to first. False when the closing stops.
    bool CloseQuery();
    /// The shut-down steps. Returns the program's exit code: 0, or 1 when a step failed.
    int CloseDown();
    /// The exit code the shut-down left (0 until the window was closed).
    int ExitCode = 0;

    /// The help context of the window in front: a dialog or tool window of its own, else the
    /// graph window in front of the work area; 0 (the contents) when it has none.
    int HelpContextInFront() const;

    // Window state.
    void Refresh();
    void ApplyTexts();
    void ApplySettingsToWindows();
    /// The graphs scroll so that the record's first year minus 5 is at their left edge.
    void DisplayRecord(const TRecord* record);
    /// A graph whose time axis shows nothing of the sample (without a sample: none of the
    /// project's records) scrolls to it (when another project comes in front, as when one
    /// opens).
    /// False when the project has no records yet.
    bool BringRecordsIntoView();
    int GraphMode() const { return CurrentGraphMode; }
    void SetGraphMode(int mode);
    void SortWindows();

    // Project commands.
    void NewProjectCommand();
    /// Close project: asks to save when modified. False when it was stopped.
    bool CloseProjectCommand();
    /// The Save command of the project file; false when it was refused or cancelled.
    bool SaveProjectCommand();
    /// Opens a file into a new current project as the Open command does after its dialog;
    /// on failure the previous project is current again.
    void OpenProjectFile(const QString& fileName);
    /// The project named on the command line: open copy, load into the current project.
    void OpenCommandLineProject(const QString& fileName, bool crashed);
    void MakeProjectCurrent(TProject* project);
    void CloneProjectSettings();

    // Record clipboard.
    void CopyCommand();
    void PasteCommand();
    void ShowClipboardCommand();

    void ResetAllCommand();

    // Exchange formats.
    /// The import dialogs, modal, refused while the active group is fixed or locked; afterwards
    /// the project is marked modified and the windows refresh.
    void ImportFHCommand();
    void ImportTucsonCommand();
    void ImportCatrasCommand();
    void ImportHemmenhofenCommand();
    void ImportWinDendroCommand();
    void ImportLMXCommand();
    void ImportSDAQCommand();
    void ImportGroupFileCommand();
    /// The raw data import: the windows refresh after every record it adds.
    void ImportRawCommand();
    void MergeProjectCommand();
    /// Shows the data bank window (created on first use), not modal.
    void ITRDBCommand();
    TF_ITRDB* ITRDB = nullptr;
    /// The export dialogs, modal.
    /// After an import: the new records selected and in view, their number and group in the
    /// status line.
    void ShowImportedRecords(const std::vector<TRecord*>& imported);
    /// Tells in the status line, for a few seconds, what a command did.
    void ReportDone(const QString& text);
    void ExportFHCommand();
    void ExportHemmenhofenCommand();
    void ExportTucsonCommand();
    void ExportExcelCommand();

    // Record, group and project commands (with the record list and the record editor).
    /// The record editor, not modal, on a copy of the sample that applies into the sample.
    void EditSampleCommand();
    /// The group dialog on the active group.
    void EditGroupCommand();
    /// The project properties dialog; true when confirmed.
    bool EditProjectCommand();
    /// The selection assistant, modal; the record list and the views follow its changes. True
    /// when the user finished it, false when it was cancelled.
    bool SelectRecordsCommand();
    /// The selection assistant, then the record list's header edit of the selected records.
    void EditMultipleHeadersCommand();
    /// The selection assistant, then the index function window on the selected records.
    void TransformCommand();
    /// The record editor window is showing a record.
    bool RecordEditorOpen() const;
    /// The selection assistant, then the header definitions applied to every selected record.
    void ApplyHeaderDefinitionCommand();
    /// The series calculations assistant, modal.
    void ConvolveCommand();
    /// The random-record dialog, modal.
    void CreateRandomCommand();

    // Vocabularies, key-fields and header definitions.
    /// The location, species or waney-edge editor, modal.
    void EditVocabularyCommand(TVocabularyKind kind);
    /// The key-field editor, modal.
    void EditHeaderPropertiesCommand();
    /// The record editor on its header-definition page alone, modal.
    void EditDefinitionListCommand();
    std::array<TF_EditVocabulary*, 3> VocabularyEditors{};
    /// The setup dialog, modal, on a page (its first for M_Setup, the graph's own for a graph
    /// window's properties, the statistics page for the dating windows).
    void SetupCommand(int page);
    TF_Setup* Setup = nullptr;
    TF_EditHeaderProperty* HeaderPropertyEditor = nullptr;

    // Measuring.
    /// A new record in the active group: its header, then the measuring window; again while
    /// ContinuousMeasuring is on and the record was kept.
    void AcquireFromTable();
    /// A new record in the active group typed into the record editor; saved when
    /// SaveAfterMeasuring is on, again while ContinuousMeasuring is on and it was kept.
    void ManualEntry();

    // Link to the image measuring program.
    /// Writes the record's image file, keycode and colour into the shared block and tells the
    /// image program, with a ring index.
    void PublishRecord(const TRecord& record, int ringIndex);
    /// A click at a year of the YT graph: the sample and then the reference, each with the
    /// index of its ring of that year.
    void PublishYear(int year);
    /// The image program changed the measurement of an image: the sample and the reference
    /// read from that file (its name compared without letter case) are read again.
    void LMXMeasurementChanged(const QString& imageFile);
    TLMXLink* LMXLink = nullptr;
    /// Publishes the sample and the reference every second while the YT graph's LMX button is
    /// down and no measuring window is open.
    QTimer* LMXTimer = nullptr;

    // Dating: the synchronisation window, its assistants and the mean-value check.
    void SynchronizeGroupCommand(bool selectedGroups);
    void CrossDatingReportCommand();
    void ToggleCheckGMV();
    TF_CheckGMV* CheckGMV = nullptr;
    /// The segmented correlation window (M_MissingRings).
    void ShowMissingRing();
    TF_MissingRing* MissingRing = nullptr;

    QMdiArea* MdiArea;
    QMdiSubWindow* YTGraph;
    QMdiSubWindow* ExtGraph;
    QMdiSubWindow* BarGraph;
    QDockWidget* RecordListDock;
    TF_RecordList* RecordList;
    TF_EditRecord* RecordEditor;
    QDockWidget* ProjectsDock;
    QListWidget* LV_Projects;
    TStatxPanel* P_Statx;
    QLabel* StatusLeft;
    QLabel* StatusHint;
    QLabel* StatusRight;
    QToolButton* StatusProjects;
    QTimer* BackupTimer;
    /// The recent-files list of the File menu, most recent first.
    std::vector<THistoryEntry> History;

signals:
    /// The project is about to be destroyed: windows that refer to it let go of it first.
    void ProjectClosing(TProject* project);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TCommandTexts {
        int Caption = 0;
        int Hint = 0;
        QString FixedCaption;
    };

    QAction* AddCommand(const QString& name, int caption, int hint, std::function<void()> handler);
    QAction* AddFixedCommand(const QString& name, const QString& caption,
                             std::function<void()> handler);
    void CreateMenus();
    void CreateFileMenu();
    void CreateEditMenu();
    void CreateWindowMenu();
    void CreateAssistantsMenu();
    void CreateHelpMenu();
    void SetStandardShortcuts();
    void CreateAcquireMenu();
    /// The measuring commands are open while the record editor is closed.
    void UpdateAcquireMenu();
    /// One round of AcquireFromTable or ManualEntry; true when the record was kept.
    bool AcquireOneRecord(TProject& project);
    bool EnterOneRecord(TProject& project);
    void CreateToolBars();
    QToolBar* AddToolBar(const QString& name, int title, const QStringList& commands);
    void CreateDocks();
    void CreateGraphWindows();
    void CreateStatusBar();
    void CreateToolButtons();

    /// Enables a command unless its window is not built yet.
    void Enable(const QString& name, bool enabled);
    void UpdateFileMenu();
    void UpdateEditMenu();
    void UpdateWindowMenu();
    void UpdateProjectsMenu();
    void UpdateClipboardCommands();
    /// The record commands of the Edit menu and the group buttons by the project's state.
    void UpdateRecordCommands();
    void RecordEditorFinished();
    void RebuildProjectList();
    void RefreshTitle();
    /// Refresh without rebuilding the record list (it rebuilt itself before it asked).
    void RefreshViews();
    void ConnectRecordList();
    void RefreshStatistics();
    void ShowProjectMenu(const QPoint& at);
    void ToggleRecordList();
    void ToggleProjectWindow();
    void ApplyToolBarSettings();
    /// The first run's size: the screen's work area (the stored size is for a small screen).
    void FillScreen();
    /// Closes every other top-level window of the program (the way out closes them all).
    void CloseOtherWindows();
    /// Puts the window's geometry and toolbar places into the settings before they are saved.
    void StoreWindowSettings();
    /// The graph windows at their stored places, as the settings are loaded (the window
    /// arrangement of the first show follows).
    void ApplyGraphPlaces();
    /// The record list docked at the left (widened to its stored width) or floating at its
    /// stored place.
    void ApplyRecordListPlace();
    void StoreRecordListPlace();
    int SaveHistory();
    void UpdateRecentEntries();
    void ReleaseProjectLock(TProject* project);
    void ReportSaved(const TProject& project);
    /// The file dialogs, messages and progress the project-file commands use.
    TProjectDialogs& ProjectDialogs();
    /// The program a tool button starts: the first of its candidates installed here.
    QString FindTool(const QAction* tool) const;
    void RunTool(const QAction* tool);
    void OpenFolderTool();
    std::function<void()> OpenHandler();
    std::function<void()> SaveHandler();
    std::function<void()> SaveAsHandler();
    void BackupTick();
    void CreateLMXLink();
    void LMXTick();
    /// Reads the record again from its measurement file; false when it could not be read (the
    /// status line then says why).
    bool ReloadFromLMX(TProject& project, TRecord& record);
    /// Refuses a change of the active group when it is fixed or locked (with the message).
    bool ActiveGroupChangeable();

    // Dating windows and the graph windows' requests.
    void CreateListEditors();
    void CreateSetup();
    /// The settings were written back by the setup dialog.
    void SetupApplied();
    void CreateDatingWindows();
    void CreateMissingRing();
    void SegmentMarked();
    void ReleaseDatingWindows();
    void ConnectBarGraph();
    void ConnectGridReport();
    /// The messages of mean values and filters as message boxes, their long builds with the
    /// hourglass.
    void ConnectAnalysisMessages();
    /// The help context of a window: its own, or for this window the graph in front.
    int HelpContextOfWindow(const QWidget* window) const;
    /// Tells the dating windows what changed at a refresh: another project, pair or sample,
    /// or the sample moved by hand.
    void RefreshDatingWindows();
    void FollowRoles();
    void UpdateSyncCommands();
    void UpdateAssistantsMenu();
    /// The sample lies at a synchronisation row: the graphs scroll to it, everything follows.
    void SyncRowApplied(const TRecord& sample);
    /// The roles and the sample's place at the last refresh (compared, never dereferenced).
    struct TWatchedRoles {
        const TProject* Project = nullptr;
        const TRecord* Sample = nullptr;
        const TRecord* Reference = nullptr;
        int SampleOffset = 0;
    };
    TWatchedRoles Watched;
    /// The project in front at the last refresh (compared, never dereferenced).
    const TProject* ShownProject = nullptr;
    /// The synchronisation window is open in interactive mode: the Sync buttons wait.
    bool SyncWindowOpen = false;

    QHash<QString, QAction*> Commands;
    QHash<QAction*, TCommandTexts> Texts;
    QList<QToolBar*> ToolBars;
    QHash<QToolBar*, QAction*> ToolBarItems;
    QMenu* M_File = nullptr;
    QMenu* M_Edit = nullptr;
    QMenu* M_Window = nullptr;
    QMenu* M_Projects = nullptr;
    QMenu* M_Import = nullptr;
    QMenu* M_Export = nullptr;
    QMenu* M_Toolbar = nullptr;
    QMenu* M_Assistants = nullptr;
    QMenu* M_Aquire = nullptr;
    QMenu* M_Help = nullptr;
    QList<QAction*> RecentEntries;
    std::unique_ptr<TProjectDialogs> FileDialogs;
    std::unique_ptr<TF_Editor> Editor;
    int CurrentGraphMode = 1;
    bool Closing = false;
};

/// The main window of the running program (created first at start-up).
TF_ROVAMain* F_ROVAMain();
