// The menus and toolbars of the main window: every command of the command table.
#include "shell/TF_ROVAMain.h"

#include "analysis/TF_FHSync.h"
#include "analysis/TF_GridReport.h"
#include "graphs/TF_Print.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/TF_RecordList.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_RecordClipboard.h"
#include "shell/R4_ToolIcons.h"
#include "shell/TF_StatxPanel.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <array>

namespace {

struct TToolButton {
    const char* Command;
    const char* Label;
    ToolIconKind Kind;
};

// The pictures of the toolbar buttons.
constexpr TToolButton ToolButtons[] = {
    {"SB_ScreenMode", "YT", ToolIconKind::Graph},
    {"SB_RecordList", "RL", ToolIconKind::File},
    {"SB_Loadproject", "Op", ToolIconKind::File},
    {"SB_SaveProject", "Sv", ToolIconKind::File},
    {"SB_Print", "Pr", ToolIconKind::File},
    {"SB_Sync", "Syn", ToolIconKind::Statistics},
    {"SB_ImportR32Grp", "Grp", ToolIconKind::Import},
    {"SB_ImportLMX3", "LMX", ToolIconKind::Import},
    {"SB_ImportFH", "FH", ToolIconKind::Import},
    {"SB_ImportTucson", "Tuc", ToolIconKind::Import},
    {"SB_ImportCatras", "Cat", ToolIconKind::Import},
    {"SB_ImportHemmenhofen", "Hem", ToolIconKind::Import},
    {"SB_ImportWinDendro", "WD", ToolIconKind::Import},
    {"SB_ImportRaw", "Raw", ToolIconKind::Import},
    {"SB_ImportSDAQ", "SDQ", ToolIconKind::Import},
    {"SB_ITRDB", "ITR", ToolIconKind::Import},
    {"SB_ExportFH", "FH", ToolIconKind::Export},
    {"SB_ExportTucson", "Tuc", ToolIconKind::Export},
    {"SB_ExportHem", "Hem", ToolIconKind::Export},
    {"SB_ExportExcel", "XLS", ToolIconKind::Export},
    {"SB_Copy", "Cp", ToolIconKind::Clipboard},
    {"SB_Paste", "Pa", ToolIconKind::Clipboard},
    {"SB_Explorer", "Dir", ToolIconKind::Tools},
    {"SB_IExplore", "Web", ToolIconKind::Tools},
    {"SB_Notepad", "Txt", ToolIconKind::Tools},
    {"SB_Calc", "+-", ToolIconKind::Tools},
    {"SB_NewGroup", "G", ToolIconKind::Groups},
    {"SB_NewSubGroup", "SG", ToolIconKind::Groups},
};

QString Name(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

void TF_ROVAMain::CreateMenus() {
    CreateFileMenu();
    CreateEditMenu();
    CreateWindowMenu();
    CreateAcquireMenu();
    M_Projects = menuBar()->addMenu(QString());
    M_Projects->setObjectName(QStringLiteral("M_Projects"));
    Texts.insert(M_Projects->menuAction(), {31, 0, QString()});
    AddCommand(QStringLiteral("M_CloneSettings"), 80, 0, [this] { CloneProjectSettings(); });
    // The project window's context menu.
    AddCommand(QStringLiteral("M_PWNewProject"), 12, 20000, [this] { NewProjectCommand(); });
    AddCommand(QStringLiteral("M_PWCloseProject"), 33, 20005, [this] { CloseProjectCommand(); });
    AddCommand(QStringLiteral("M_PWProperties"), 56, 20023, [this] { EditProjectCommand(); });
    connect(M_Projects, &QMenu::aboutToShow, this, &TF_ROVAMain::UpdateProjectsMenu);
    CreateAssistantsMenu();
    CreateHelpMenu();
    SetStandardShortcuts();
}

void TF_ROVAMain::SetStandardShortcuts() {
    // The keys users of this desktop know for these commands. Help keeps F1 for the window in
    // front (see eventFilter), so the contents get no key.
    const std::pair<const char*, QKeySequence::StandardKey> keys[] = {
        {"M_NewProject", QKeySequence::New},     {"M_OpenProject", QKeySequence::Open},
        {"M_SaveProject", QKeySequence::Save},   {"M_SaveProjectAs", QKeySequence::SaveAs},
        {"M_CloseProject", QKeySequence::Close}, {"M_Copy", QKeySequence::Copy},
        {"M_Paste", QKeySequence::Paste},        {"M_Exit", QKeySequence::Quit}};
    for (const auto& [name, key] : keys) {
        Command(Name(name))->setShortcuts(key);
    }
}

void TF_ROVAMain::CreateFileMenu() {
    M_File = menuBar()->addMenu(QString());
    M_File->setObjectName(QStringLiteral("M_File"));
    Texts.insert(M_File->menuAction(), {10, 0, QString()});
    M_File->addAction(
        AddCommand(QStringLiteral("M_NewProject"), 12, 20000, [this] { NewProjectCommand(); }));
    M_File->addAction(AddCommand(QStringLiteral("M_OpenProject"), 17, 20001, OpenHandler()));
    M_File->addAction(AddCommand(QStringLiteral("M_SaveProject"), 18, 20003, SaveHandler()));
    M_File->addAction(AddCommand(QStringLiteral("M_SaveProjectAs"), 19, 20004, SaveAsHandler()));
    M_File->addAction(
        AddCommand(QStringLiteral("M_CloseProject"), 33, 20005, [this] { CloseProjectCommand(); }));
    M_File->addAction(
        AddCommand(QStringLiteral("M_MergeProject"), 62, 0, [this] { MergeProjectCommand(); }));
    M_File->addSeparator();
    M_Import = M_File->addMenu(QString());
    M_Import->setObjectName(QStringLiteral("M_Import"));
    Texts.insert(M_Import->menuAction(), {34, 20006, QString()});
    // The import dialogs of the exchange formats; each is wired when its format is built.
    M_Import->addAction(
        AddCommand(QStringLiteral("M_ImportR32Grp"), 22, 0, [this] { ImportGroupFileCommand(); }));
    M_Import->addAction(
        AddCommand(QStringLiteral("M_ImportLMX3"), 53, 20007, [this] { ImportLMXCommand(); }));
    M_Import->addAction(
        AddCommand(QStringLiteral("M_ImportFH"), 20, 20008, [this] { ImportFHCommand(); }));
    M_Import->addAction(
        AddCommand(QStringLiteral("M_ImportCatras"), 60, 20009, [this] { ImportCatrasCommand(); }));
    M_Import->addAction(AddCommand(QStringLiteral("M_ImportHemmenhofen"), 52, 20010,
                                   [this] { ImportHemmenhofenCommand(); }));
    M_Import->addAction(
        AddCommand(QStringLiteral("M_ImportTucson"), 65, 20011, [this] { ImportTucsonCommand(); }));
    M_Import->addAction(AddCommand(QStringLiteral("M_ImportWinDendro"), 91, 20012,
                                   [this] { ImportWinDendroCommand(); }));
    M_Import->addAction(
        AddCommand(QStringLiteral("M_ITRDB"), 64, 20013, [this] { ITRDBCommand(); }));
    M_Import->addAction(AddFixedCommand(QStringLiteral("M_ImportSDAQ"),
                                        QStringLiteral("SKEODAQ files"),
                                        [this] { ImportSDAQCommand(); }));
    M_Import->addAction(
        AddCommand(QStringLiteral("M_ImportRaw"), 90, 0, [this] { ImportRawCommand(); }));
    M_Export = M_File->addMenu(QString());
    M_Export->setObjectName(QStringLiteral("M_Export"));
    Texts.insert(M_Export->menuAction(), {35, 20014, QString()});
    M_Export->addAction(
        AddCommand(QStringLiteral("M_ExportExcel"), 36, 20015, [this] { ExportExcelCommand(); }));
    M_Export->addAction(
        AddCommand(QStringLiteral("M_ExportTucson"), 37, 20016, [this] { ExportTucsonCommand(); }));
    M_Export->addAction(AddCommand(QStringLiteral("M_ExportHem"), 52, 20017,
                                   [this] { ExportHemmenhofenCommand(); }));
    M_Export->addAction(
        AddCommand(QStringLiteral("M_ExportFH"), 38, 20018, [this] { ExportFHCommand(); }));
    M_File->addAction(
        AddCommand(QStringLiteral("M_Print"), 47, 20019, [] { TogglePrintWindow(); }));
    M_File->addSeparator();
    M_File->addAction(AddCommand(QStringLiteral("M_Exit"), 11, 20020, [this] { close(); }));
    connect(M_File, &QMenu::aboutToShow, this, &TF_ROVAMain::UpdateFileMenu);
}

void TF_ROVAMain::CreateEditMenu() {
    M_Edit = menuBar()->addMenu(QString());
    M_Edit->setObjectName(QStringLiteral("M_Edit"));
    Texts.insert(M_Edit->menuAction(), {14, 0, QString()});
    M_Edit->addAction(
        AddCommand(QStringLiteral("M_EditSample"), 15, 20021, [this] { EditSampleCommand(); }));
    M_Edit->addAction(
        AddCommand(QStringLiteral("M_EditGroup"), 16, 20022, [this] { EditGroupCommand(); }));
    M_Edit->addAction(
        AddCommand(QStringLiteral("M_EditProject"), 21, 20023, [this] { EditProjectCommand(); }));
    M_Edit->addAction(AddCommand(QStringLiteral("M_Synchronize"), 59, 20024, [] {
        if (TProject* project = CurrentProject()) {
            SynchronizeCommand(*project);
        }
    }));
    M_Edit->addSeparator();
    M_Edit->addAction(AddCommand(QStringLiteral("M_Copy"), 48, 20025, [this] { CopyCommand(); }));
    M_Edit->addAction(AddCommand(QStringLiteral("M_Paste"), 49, 20026, [this] { PasteCommand(); }));
    M_Edit->addAction(AddCommand(QStringLiteral("M_ShowClipBoard"), 50, 20027,
                                 [this] { ShowClipboardCommand(); }));
    M_Edit->addSeparator();
    M_Edit->addAction(
        AddCommand(QStringLiteral("M_select"), 32, 20028, [this] { SelectRecordsCommand(); }));
    M_Edit->addAction(
        AddCommand(QStringLiteral("M_Transform"), 23, 20029, [this] { TransformCommand(); }));
    M_Edit->addAction(AddCommand(QStringLiteral("M_EditMultipleHeaders"), 63, 20030,
                                 [this] { EditMultipleHeadersCommand(); }));
    M_Edit->addAction(AddCommand(QStringLiteral("M_ApplyHeaderDefinition"), 55, 20031,
                                 [this] { ApplyHeaderDefinitionCommand(); }));
    M_Edit->addAction(
        AddCommand(QStringLiteral("M_CreateRandom"), 87, 0, [this] { CreateRandomCommand(); }));
    M_Edit->addSeparator();
    M_Edit->addAction(AddCommand(QStringLiteral("M_EditLocation"), 24, 20032,
                                 [this] { EditVocabularyCommand(TVocabularyKind::Location); }));
    M_Edit->addAction(AddCommand(QStringLiteral("M_EditSpecies"), 25, 20033,
                                 [this] { EditVocabularyCommand(TVocabularyKind::Species); }));
    M_Edit->addAction(AddCommand(QStringLiteral("M_Editwaldkante"), 26, 20034,
                                 [this] { EditVocabularyCommand(TVocabularyKind::WaldKante); }));
    M_Edit->addAction(AddCommand(QStringLiteral("M_HeaderProperties"), 39, 20035,
                                 [this] { EditHeaderPropertiesCommand(); }));
    M_Edit->addAction(AddCommand(QStringLiteral("M_EditDefinitionList"), 54, 20036,
                                 [this] { EditDefinitionListCommand(); }));
    M_Edit->addSeparator();
    M_Edit->addAction(
        AddCommand(QStringLiteral("M_Setup"), 13, 20037, [this] { SetupCommand(0); }));
    connect(M_Edit, &QMenu::aboutToShow, this, &TF_ROVAMain::UpdateEditMenu);
}

void TF_ROVAMain::CreateWindowMenu() {
    M_Window = menuBar()->addMenu(QString());
    M_Window->setObjectName(QStringLiteral("M_Window"));
    Texts.insert(M_Window->menuAction(), {41, 0, QString()});
    const std::array<std::pair<const char*, int>, 3> graphs = {
        {{"M_YTGraph", 42}, {"M_ExtGraph", 43}, {"M_BarGraph", 44}}};
    for (int mode = 1; mode <= 3; ++mode) {
        const auto& [name, caption] = graphs[static_cast<size_t>(mode - 1)];
        QAction* action =
            AddCommand(Name(name), caption, 20037 + mode, [this, mode] { SetGraphMode(mode); });
        action->setCheckable(true);
        M_Window->addAction(action);
    }
    QAction* link = AddCommand(QStringLiteral("M_LinkAbszissa"), 79, 20041,
                               [] { Settings().LinkAbszissa = !Settings().LinkAbszissa; });
    link->setCheckable(true);
    M_Window->addAction(link);
    M_Window->addSeparator();
    QAction* recordList =
        AddCommand(QStringLiteral("M_RecordList"), 45, 20042, [this] { ToggleRecordList(); });
    M_Window->addAction(recordList);
    QAction* projectWindow =
        AddCommand(QStringLiteral("M_ProjectWindow"), 68, 20053, [this] { ToggleProjectWindow(); });
    projectWindow->setCheckable(true);
    M_Window->addAction(projectWindow);
    M_Toolbar = M_Window->addMenu(QString());
    M_Toolbar->setObjectName(QStringLiteral("M_Toolbar"));
    Texts.insert(M_Toolbar->menuAction(), {72, 20043, QString()});
    M_Window->addSeparator();
    M_Window->addAction(
        AddCommand(QStringLiteral("M_SortWindows"), 46, 20044, [this] { SortWindows(); }));
    M_Window->addAction(
        AddCommand(QStringLiteral("M_Tile"), 67, 20045, [this] { MdiArea->tileSubWindows(); }));
    connect(M_Window, &QMenu::aboutToShow, this, &TF_ROVAMain::UpdateWindowMenu);
}

void TF_ROVAMain::CreateAssistantsMenu() {
    M_Assistants = menuBar()->addMenu(QString());
    M_Assistants->setObjectName(QStringLiteral("M_Assistants"));
    Texts.insert(M_Assistants->menuAction(), {57, 0, QString()});
    M_Assistants->addAction(AddCommand(QStringLiteral("M_A_SyncGroup"), 58, 20048,
                                       [this] { SynchronizeGroupCommand(false); }));
    M_Assistants->addAction(AddCommand(QStringLiteral("M_A_SyncGroups"), 61, 20049,
                                       [this] { SynchronizeGroupCommand(true); }));
    M_Assistants->addAction(
        AddCommand(QStringLiteral("M_Convolve"), 66, 20050, [this] { ConvolveCommand(); }));
    M_Assistants->addAction(
        AddCommand(QStringLiteral("M_XDate"), 69, 20051, [this] { CrossDatingReportCommand(); }));
    M_Assistants->addSeparator();
    QAction* checkGMV =
        AddCommand(QStringLiteral("M_CheckGMV"), 81, 0, [this] { ToggleCheckGMV(); });
    checkGMV->setCheckable(true);
    M_Assistants->addAction(checkGMV);
    M_Assistants->addAction(AddCommand(QStringLiteral("M_GridReport"), 83, 0,
                                       [] { GridReportCommand(GridReportWindow()); }));
    M_Assistants->addAction(
        AddCommand(QStringLiteral("M_MissingRings"), 84, 0, [this] { ShowMissingRing(); }));
}

void TF_ROVAMain::CreateHelpMenu() {
    M_Help = menuBar()->addMenu(QString());
    M_Help->setObjectName(QStringLiteral("M_Help"));
    Texts.insert(M_Help->menuAction(), {27, 0, QString()});
    // F1 is the main window's key for the help of the window in front.
    M_Help->addAction(AddCommand(QStringLiteral("M_TOC"), 70, 20052, [] { ShowHelp(0); }));
    M_Help->addAction(AddCommand(QStringLiteral("M_BasicConcepts"), 85, 0, [] { ShowHelp(101); }));
    M_Help->addAction(AddCommand(QStringLiteral("M_BuildingMean"), 86, 0, [] { ShowHelp(102); }));
    M_Help->addAction(AddCommand(QStringLiteral("M_NewToR32"), 71, 0, [] { ShowHelp(100); }));
    M_Help->addSeparator();
    M_Help->addAction(
        AddCommand(QStringLiteral("M_ResetAll"), 88, 0, [this] { ResetAllCommand(); }));
    M_Help->addAction(AddCommand(QStringLiteral("M_About"), 28, 0, [] { ShowAboutBox(); }));
}

void TF_ROVAMain::CreateToolButtons() {
    AddCommand(QStringLiteral("SB_ScreenMode"), 0, 20054,
               [this] { SetGraphMode(CurrentGraphMode % 3 + 1); });
    AddCommand(QStringLiteral("SB_RecordList"), 0, 20042, [this] { ToggleRecordList(); });
    AddCommand(QStringLiteral("SB_Loadproject"), 0, 20001, OpenHandler());
    AddCommand(QStringLiteral("SB_SaveProject"), 0, 20003, SaveHandler());
    AddCommand(QStringLiteral("SB_Print"), 0, 20019, [] { TogglePrintWindow(); });
    AddCommand(QStringLiteral("SB_Sync"), 0, 20063, [] {
        if (TProject* project = CurrentProject()) {
            SynchronizeCommand(*project);
        }
    });
    struct TImportButton {
        const char* Name;
        int Hint;
        void (TF_ROVAMain::*Run)(); ///< nullptr while the format's dialog is not built
    };
    const TImportButton imports[] = {
        {"SB_ImportR32Grp", 0, &TF_ROVAMain::ImportGroupFileCommand},
        {"SB_ImportLMX3", 20007, &TF_ROVAMain::ImportLMXCommand},
        {"SB_ImportFH", 20008, &TF_ROVAMain::ImportFHCommand},
        {"SB_ImportTucson", 20011, &TF_ROVAMain::ImportTucsonCommand},
        {"SB_ImportCatras", 20009, &TF_ROVAMain::ImportCatrasCommand},
        {"SB_ImportHemmenhofen", 20010, &TF_ROVAMain::ImportHemmenhofenCommand},
        {"SB_ImportWinDendro", 20012, &TF_ROVAMain::ImportWinDendroCommand},
        {"SB_ImportRaw", 0, &TF_ROVAMain::ImportRawCommand},
        {"SB_ImportSDAQ", 0, &TF_ROVAMain::ImportSDAQCommand},
        {"SB_ITRDB", 20013, &TF_ROVAMain::ITRDBCommand}};
    for (const TImportButton& button : imports) {
        std::function<void()> handler;
        if (button.Run) {
            handler = [this, run = button.Run] { (this->*run)(); };
        }
        AddCommand(Name(button.Name), 0, button.Hint, handler);
    }
    Texts[Command(QStringLiteral("SB_ImportRaw"))].Caption = 90;
    Texts[Command(QStringLiteral("SB_ImportR32Grp"))].Caption = 22;
    Texts[Command(QStringLiteral("SB_ImportSDAQ"))].FixedCaption = QStringLiteral("SKEODAQ files");
    AddCommand(QStringLiteral("SB_ExportFH"), 0, 20018, [this] { ExportFHCommand(); });
    AddCommand(QStringLiteral("SB_ExportTucson"), 0, 20016, [this] { ExportTucsonCommand(); });
    AddCommand(QStringLiteral("SB_ExportHem"), 0, 20017, [this] { ExportHemmenhofenCommand(); });
    AddCommand(QStringLiteral("SB_ExportExcel"), 0, 20015, [this] { ExportExcelCommand(); });
    AddCommand(QStringLiteral("SB_Copy"), 0, 20025, [this] { CopyCommand(); });
    AddCommand(QStringLiteral("SB_Paste"), 0, 20026, [this] { PasteCommand(); });
    AddCommand(QStringLiteral("SB_Explorer"), 0, 20056, [this] { OpenFolderTool(); });
    for (const char* tool : {"SB_IExplore", "SB_Notepad", "SB_Calc"}) {
        QAction* action = AddCommand(Name(tool), 0, 20057, nullptr);
        action->setProperty("notBuilt", QVariant());
        connect(action, &QAction::triggered, this, [this, action] { RunTool(action); });
    }
    Texts[Command(QStringLiteral("SB_Notepad"))].Hint = 20058;
    Texts[Command(QStringLiteral("SB_Calc"))].Hint = 20059;
    // New group and new subgroup are the record list's commands.
    AddCommand(QStringLiteral("SB_NewGroup"), 0, 20061,
               [this] { RecordList->CreateGroupCommand(false); });
    AddCommand(QStringLiteral("SB_NewSubGroup"), 0, 20062,
               [this] { RecordList->CreateGroupCommand(true); });
    for (const TToolButton& button : ToolButtons) {
        Command(Name(button.Command))->setIcon(ToolIcon(Name(button.Label), button.Kind));
    }
    for (const char* tool : {"SB_IExplore", "SB_Notepad", "SB_Calc"}) {
        QAction* action = Command(Name(tool));
        action->setEnabled(!FindTool(action).isEmpty());
    }
}

QToolBar* TF_ROVAMain::AddToolBar(const QString& name, int title, const QStringList& commands) {
    QToolBar* bar = addToolBar(QString());
    bar->setObjectName(name);
    bar->setIconSize(QSize(24, 24));
    for (const QString& command : commands) {
        bar->addAction(Command(command));
    }
    QAction* item = bar->toggleViewAction();
    item->setObjectName(QStringLiteral("M_TB") + name.mid(3));
    Texts.insert(item, {title, 0, QString()});
    M_Toolbar->addAction(item);
    ToolBars.append(bar);
    ToolBarItems.insert(bar, item);
    return bar;
}

void TF_ROVAMain::CreateToolBars() {
    CreateToolButtons();
    AddToolBar(QStringLiteral("TB_Files"), 73,
               {QStringLiteral("SB_ScreenMode"), QStringLiteral("SB_RecordList"),
                QStringLiteral("SB_Loadproject"), QStringLiteral("SB_SaveProject"),
                QStringLiteral("SB_Print")});
    QToolBar* statistics = AddToolBar(QStringLiteral("TB_Statx"), 74, {QStringLiteral("SB_Sync")});
    P_Statx = new TStatxPanel(statistics);
    statistics->addWidget(P_Statx);
    AddToolBar(QStringLiteral("TB_Tools"), 78,
               {QStringLiteral("SB_Explorer"), QStringLiteral("SB_IExplore"),
                QStringLiteral("SB_Notepad"), QStringLiteral("SB_Calc")});
    AddToolBar(QStringLiteral("TB_Clipboard"), 77,
               {QStringLiteral("SB_Copy"), QStringLiteral("SB_Paste")});
    AddToolBar(QStringLiteral("TB_Groups"), 82,
               {QStringLiteral("SB_NewGroup"), QStringLiteral("SB_NewSubGroup")});
    AddToolBar(QStringLiteral("TB_Import"), 75,
               {QStringLiteral("SB_ImportR32Grp"), QStringLiteral("SB_ImportLMX3"),
                QStringLiteral("SB_ImportFH"), QStringLiteral("SB_ImportTucson"),
                QStringLiteral("SB_ImportCatras"), QStringLiteral("SB_ImportHemmenhofen"),
                QStringLiteral("SB_ImportWinDendro"), QStringLiteral("SB_ImportRaw"),
                QStringLiteral("SB_ImportSDAQ"), QStringLiteral("SB_ITRDB")});
    AddToolBar(QStringLiteral("TB_Export"), 76,
               {QStringLiteral("SB_ExportFH"), QStringLiteral("SB_ExportTucson"),
                QStringLiteral("SB_ExportHem"), QStringLiteral("SB_ExportExcel")});
}
