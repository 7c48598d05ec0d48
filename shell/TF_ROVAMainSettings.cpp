// The main window and its settings: geometry, toolbars, reset to the factory values.
#include "shell/TF_ROVAMain.h"

#include "language/R4_Text.h"
#include "model/R4_Settings.h"
#include "model/R4_SettingsStore.h"
#include "platform/R4_Dialogs.h"

#include <QAction>
#include <QDockWidget>
#include <QToolBar>
#include <algorithm>

namespace {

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

} // namespace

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
        std::stable_sort(inRow.begin(), inRow.end(), [&settings](auto* a, auto* b) {
            return settings.*(a->Left) < settings.*(b->Left);
        });
        for (const TToolBarSetting* entry : inRow) {
            auto* bar = findChild<QToolBar*>(QString::fromLatin1(entry->Name));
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
    const QRect place = normalGeometry();
    settings.MainX1 = place.left();
    settings.MainY1 = place.top();
    settings.MainX2 = place.right();
    settings.MainY2 = place.bottom();
    settings.ProjectWindowVisible = ProjectsDock->isVisible();
    for (const TToolBarSetting& entry : ToolBarSettings) {
        const auto* bar = findChild<QToolBar*>(QString::fromLatin1(entry.Name));
        settings.*(entry.Visible) = !bar->isHidden();
        settings.*(entry.Left) = bar->x();
    }
}

void TF_ROVAMain::ApplySettingsToWindows() {
    const TSettings& settings = Settings();
    setGeometry(
        QRect(QPoint(settings.MainX1, settings.MainY1), QPoint(settings.MainX2, settings.MainY2)));
    ApplyToolBarSettings();
}

void TF_ROVAMain::ResetAllCommand() {
    if (AskYesNo(LoadText(22013)) != TAnswer::Yes) {
        return;
    }
    ResetSettings();
    ApplyTexts();
    SetGraphMode(CurrentGraphMode);
    Refresh();
    ShowMessage(LoadText(22014) + QStringLiteral("\r\n") + LoadText(22015));
}
