#pragma once
// The fixture of the tests that drive the program through its main window: a fresh model with
// factory settings, the main window over it and every question answered by script.

#include "analysis/TF_A_Select.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "shell/TF_ROVAMain.h"
#include "support/ModalDriver.h"

#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        while (!OpenProjects().empty()) {
            CloseProject(OpenProjects().front().get());
        }
        StartModel();
        Settings() = FactorySettings();
        SetDialogService(&Answers);
        Window = std::make_unique<TF_ROVAMain>();
        Window->ApplyTexts();
    }
    void TearDown() override {
        Window.reset();
        SetDialogService(nullptr);
        ReleaseAllLocks();
    }

    /// The selection assistant that opens next is closed through "Pick records" without a
    /// change: the command that started it acts on the selection as it was.
    static void KeepSelectionInAssistant() {
        WhenModal<TF_A_Select>([](TF_A_Select& assistant) {
            assistant.B_ContinueClick();
            assistant.RB_PickRecords->click();
            assistant.B_ContinueClick();
            assistant.B_ContinueClick();
        });
    }

    TScriptedDialogs Answers;
    std::unique_ptr<TF_ROVAMain> Window;
};
