// The main window and its settings: geometry, toolbars, reset to the factory values.
#include "shell/TF_ROVAMain.h"

#include "analysis/TF_A_SyncGroup.h"
#include "analysis/TF_FHSync.h"
#include "analysis/TF_GridReport.h"
#include "analysis/TF_XDate.h"
#include "graphs/R4_GraphMath.h"
#include "graphs/TF_BarGraph.h"
#include "graphs/TF_GraphWindow.h"
#include "language/R4_Text.h"
#include "model/R4_Settings.h"
#include "model/R4_SettingsStore.h"
#include "model/TF_EditHeaderProperty.h"
#include "model/TF_EditVocabulary.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Dialogs.h"
#include "shell/TF_Setup.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>
#include <algorithm>

namespace {

// Each entry gives a toolbar's object name, pointers to the TSettings members holding its
// visibility and its left x position, and its row, which is 0 or 1.
struct TToolBarSetting {
    const char* Name;
    bool TSettings::*Visible;
    int TSettings::*Left;
    int Row;
};

// Each toolbar's visibility and left position; the statistics panel is wide, so the
// toolbars sit in two rows.
constexpr TToolBarSetting ToolBarSettings[] = {
    {"TB_Files", &TSettings::ToolbarFilesVisible, &TSettings::ToolbarFilesLeft, 0},
    {"TB_Statx", &TSettings::ToolbarStatisticsVisible, &TSettings::ToolbarStatisticsLeft, 0},
    {"TB_Tools", &TSettings::ToolbarToolsVisible, &TSettings::ToolbarToolsLeft, 1},
    {"TB_Clipboard", &TSettings::ToolbarClipboardVisible, &TSettings::ToolbarClipboardLeft, 1},
    {"TB_Groups", &TSettings::ToolbarGroupsVisible, &TSettings::ToolbarGroupsLeft, 1},
    {"TB_Import", &TSettings::ToolbarImportVisible, &TSettings::ToolbarImportLeft, 1},
    {"TB_Export", &TSettings::ToolbarExportVisible, &TSettings::ToolbarExportLeft, 1},
};

/// Where a window's place and size are stored: left, top, width and height.
struct TPlaceSetting {
    // Width and Height point at the X2 and Y2 members, so those members hold a size, not a corner.
    int TSettings::*Left;
    int TSettings::*Top;
    int TSettings::*Width;
    int TSettings::*Height;
};

constexpr TPlaceSetting MainPlace = {&TSettings::MainX1, &TSettings::MainY1, &TSettings::MainX2,
                                     &TSettings::MainY2};
constexpr TPlaceSetting YTGraphPlace = {&TSettings::YTGraphX1, &TSettings::YTGraphY1,
                                        &TSettings::YTGraphX2, &TSettings::YTGraphY2};
constexpr TPlaceSetting ExtGraphPlace = {&TSettings::ExtGraphX1, &TSettings::ExtGraphY1,
                                         &TSettings::ExtGraphX2, &TSettings::ExtGraphY2};
constexpr TPlaceSetting BarGraphPlace = {&TSettings::BarGraphX1, &TSettings::BarGraphY1,
                                         &TSettings::BarGraphX2, &TSettings::BarGraphY2};
constexpr TPlaceSetting RecordListPlace = {&TSettings::RecListX1, &TSettings::RecListY1,
                                           &TSettings::RecListX2, &TSettings::RecListY2};

// The rectangle is built from left, top, width and height, the same layout that StorePlace writes.
QRect StoredPlace(const TSettings& settings, const TPlaceSetting& place) {
    return QRect(settings.*place.Left, settings.*place.Top, settings.*place.Width,
                 settings.*place.Height);
}

/// A place moved and shrunk as far as needed to lie within the screen's work area (a place
/// stored on a larger or a second screen would otherwise open partly out of sight).
QRect FittedToScreen(const QRect& place, const QWidget& window) {
    // A window not yet on a screen falls back to the primary screen. With no screen at all, the
    // place is returned unchanged.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return place;
    }
    const QRect area = screen->availableGeometry();
    // The size is bounded first, so the clamp ranges below never invert. With an area of 0,0 and
    // 1920x1040, a place at x 1800 with width 400 keeps its width, and its left is clamped to
    // 1919-400+1 = 1520.
    QRect fitted(place.topLeft(), place.size().boundedTo(area.size()));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
    return fitted;
}

// Width and height are stored rather than right and bottom, so StoredPlace gives back the same
// rectangle.
void StorePlace(TSettings& settings, const TPlaceSetting& place, const QRect& rectangle) {
    settings.*place.Left = rectangle.left();
    settings.*place.Top = rectangle.top();
    settings.*place.Width = rectangle.width();
    settings.*place.Height = rectangle.height();
}

/// A graph window's place while it is neither maximised nor minimised; the stored place of a
/// maximised window is the one it goes back to.
void StoreGraphPlace(TSettings& settings, const TPlaceSetting& place, const QWidget& window) {
    // Nothing is stored while the window is maximised or minimised, so the last normal place
    // survives.
    if (!window.isMaximized() && !window.isMinimized()) {
        StorePlace(settings, place, window.geometry());
    }
}

} // namespace

// All breaks are removed first so that reapplying the settings does not pile up extra row breaks.
void TF_ROVAMain::ApplyToolBarSettings() {
    const TSettings& settings = Settings();
    for (QToolBar* bar : ToolBars) {
        removeToolBarBreak(bar);
    }
    for (int row = 0; row < 2; ++row) {
        std::vector<const TToolBarSetting*> inRow;
        for (const TToolBarSetting& entry : ToolBarSettings) {
            if (entry.Row == row) {
                inRow.push_back(&entry);
            }
        }
        // A stable sort by stored left keeps table order for equal positions. For example, Tools
        // at 300 and Clipboard and Groups at 0 give the order Clipboard, Groups, Tools.
        std::stable_sort(inRow.begin(), inRow.end(), [&settings](auto* a, auto* b) {
            return settings.*(a->Left) < settings.*(b->Left);
        });
        for (const TToolBarSetting* entry : inRow) {
            auto* bar = findChild<QToolBar*>(QString::fromLatin1(entry->Name));
            // addToolBar re-adds each bar in sorted order. A break before the first bar of row 1
            // starts the second row.
            addToolBar(Qt::TopToolBarArea, bar);
            bar->setVisible(settings.*(entry->Visible));
            if (row > 0 && entry == inRow.front()) {
                insertToolBarBreak(bar);
            }
        }
    }
}

void TF_ROVAMain::StoreWindowSettings() {
    TSettings& settings = Settings();
    // normalGeometry stores the restored place even when the main window is maximised.
    StorePlace(settings, MainPlace, normalGeometry());
    StoreGraphPlace(settings, YTGraphPlace, *YTGraph);
    StoreGraphPlace(settings, ExtGraphPlace, *ExtGraph);
    StoreGraphPlace(settings, BarGraphPlace, *BarGraph);
    // The maximised state of the YT graph is stored separately, because StoreGraphPlace skips the
    // place of a maximised window.
    settings.YTGraphMaximized = YTGraph->isMaximized();
    StoreRecordListPlace();
    RecordList->StoreColumnWidths();
    settings.ProjectWindowVisible = ProjectsDock->isVisible();
    for (const TToolBarSetting& entry : ToolBarSettings) {
        const auto* bar = findChild<QToolBar*>(QString::fromLatin1(entry.Name));
        settings.*(entry.Visible) = !bar->isHidden();
        // The left value is the bar's current x, which ApplyToolBarSettings later sorts by.
        settings.*(entry.Left) = bar->x();
    }
}

void TF_ROVAMain::ApplySettingsToWindows() {
    const TSettings& settings = Settings();
    // Only the main window is fitted to the screen; the record list and toolbars use their stored
    // values as they are.
    setGeometry(FittedToScreen(StoredPlace(settings, MainPlace), *this));
    ApplyRecordListPlace();
    RecordList->ApplyColumnWidths();
    ApplyToolBarSettings();
}

void TF_ROVAMain::ApplyGraphPlaces() {
    const TSettings& settings = Settings();
    // The graph places are applied without fitting them to the screen.
    YTGraph->setGeometry(StoredPlace(settings, YTGraphPlace));
    ExtGraph->setGeometry(StoredPlace(settings, ExtGraphPlace));
    BarGraph->setGeometry(StoredPlace(settings, BarGraphPlace));
}

void TF_ROVAMain::ApplyRecordListPlace() {
    const TSettings& settings = Settings();
    // An undocked list floats at its full stored rectangle.
    if (!settings.RecordList_Docked) {
        RecordListDock->setFloating(true);
        RecordListDock->setGeometry(StoredPlace(settings, RecordListPlace));
        return;
    }
    RecordListDock->setFloating(false);
    // A docked list uses only the stored width, and the dock is widened to it, never narrowed.
    if (RecordListDock->width() < settings.RecListX2) {
        resizeDocks({RecordListDock}, {settings.RecListX2}, Qt::Horizontal);
    }
}

void TF_ROVAMain::StoreRecordListPlace() {
    TSettings& settings = Settings();
    const QRect place = RecordListDock->geometry();
    StorePlace(settings, RecordListPlace, place);
    // Besides the place, a docked list also stores right and bottom, which in QRect are
    // left+width-1 and top+height-1. A dock at left 0 that is 300 wide stores RecordList_D3 as
    // 299.
    settings.RecordList_Docked = !RecordListDock->isFloating();
    if (settings.RecordList_Docked) {
        settings.RecordList_D1 = place.left();
        settings.RecordList_D2 = place.top();
        settings.RecordList_D3 = place.right();
        settings.RecordList_D4 = place.bottom();
    }
}

void TF_ROVAMain::ResetAllCommand() {
    // The reset happens only on a Yes answer. Afterwards texts, graph mode and views are reapplied
    // before the closing message.
    if (AskYesNo(LoadText(22013)) != TAnswer::Yes) {
        return;
    }
    ResetSettings();
    ApplyTexts();
    SetGraphMode(CurrentGraphMode);
    Refresh();
    ShowMessage(LoadText(22014) + QStringLiteral("\r\n") + LoadText(22015));
}

void TF_ROVAMain::CreateSetup() {
    Setup = new TF_Setup(this);
    // The setup dialog gets a pointer into the bar graph's own member, so it changes that field
    // directly; the graph widget must outlive the dialog.
    Setup->BarGraphPointerYears = &static_cast<TF_BarGraph*>(BarGraph->widget())->ShowPointerYears;
    Setup->ListEditors = {VocabularyEditors[0], VocabularyEditors[1], VocabularyEditors[2], nullptr,
                          HeaderPropertyEditor};
    connect(Setup, &TF_Setup::SettingsApplied, this, &TF_ROVAMain::SetupApplied);
    const std::array<std::pair<QMdiSubWindow*, int>, 3> graphs = {
        {{YTGraph, TF_Setup::TS_YTGraph},
         {ExtGraph, TF_Setup::TS_Graphs},
         {BarGraph, TF_Setup::TS_BarGraph}}};
    for (const auto& [window, page] : graphs) {
        connect(static_cast<TF_GraphWindow*>(window->widget()),
                &TF_GraphWindow::PropertiesRequested, this, [this, page = page](bool skeletonPage) {
                    SetupCommand(skeletonPage ? TF_Setup::TS_Skel : page);
                });
    }
    // One lambda is shared by all four windows, and each opens the TS_Sync page.
    const auto statistics = [this] { SetupCommand(TF_Setup::TS_Sync); };
    SyncWindow().OpenStatisticsSettings = statistics;
    SyncGroupAssistant().OpenStatisticsSettings = statistics;
    XDateWindow().OpenStatisticsSettings = statistics;
    GridReportWindow().OpenSynchronisationSettings = statistics;
}

void TF_ROVAMain::SetupCommand(int page) {
    // The int is cast straight to TPage, so callers must pass one of TF_Setup's page values.
    Setup->Execute(static_cast<TF_Setup::TPage>(page));
}

void TF_ROVAMain::SetupApplied() {
    // The MDI background takes the first entry of the colour settings.
    MdiArea->setBackground(ToQColor(Settings().Colors[0]));
    ApplyTexts();
    Refresh();
}
