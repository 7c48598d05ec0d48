#pragma once

#include "model/ProjectFixtures.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"

#include <QBuffer>
#include <gtest/gtest.h>

/// A project of groups and records for the record-list tests, with the question boxes
/// answered from a list.
class RecordListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        project = NewProject();
        project->Clear();
        SetDialogService(&dialogs);
    }
    void TearDown() override {
        SetDialogService(nullptr);
        CloseProject(project);
    }

    TGroup* AddGroup(const QString& name, TGroup* parent = nullptr) {
        auto group = std::make_unique<TGroup>();
        group->Name = name;
        group->Parent = parent;
        TGroup* added = project->AddGroup(std::move(group));
        if (!project->ActiveGroup) {
            project->ActiveGroup = added;
        }
        return added;
    }

    /// A record of `length` rings of value 100 + ring index from `first`.
    TRecord* AddRecord(const QString& keycode, TGroup* owner, int first = 1800, int length = 20,
                       bool checked = true) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = owner;
        record->Offset = first;
        record->Checked = checked;
        for (int i = 0; i < length; ++i) {
            record->AppendRing(100 + i, 100 + i);
        }
        return project->AddRecord(std::move(record));
    }

    /// The project as its saved file holds it, followed by the flags a file does not keep.
    QString Snapshot() const {
        QBuffer saved;
        saved.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WriteProject(*project, saved));
        QString text = QString::fromUtf8(saved.data());
        for (const auto& group : project->Groups) {
            text += QStringLiteral("G %1 p=%2 f%3 l%4 c%5 m%6 v%7 e%8 t%9\n")
                        .arg(group->Name)
                        .arg(project->IndexOfGroup(group->Parent))
                        .arg(group->Fixed)
                        .arg(group->Locked)
                        .arg(group->Checked)
                        .arg(group->HasMeanValue)
                        .arg(group->Visible)
                        .arg(group->Expanded)
                        .arg(group->IsChrono);
            text += QStringLiteral(" mean %1 %2\n")
                        .arg(group->MeanValue->Offset)
                        .arg(group->MeanValue->Length());
        }
        for (const auto& record : project->Records) {
            text += QStringLiteral("R %1 o=%2 c%3 off=%4 len=%5 h=%6\n")
                        .arg(record->Keycode)
                        .arg(project->IndexOfGroup(record->Owner))
                        .arg(record->Checked)
                        .arg(record->Offset)
                        .arg(record->Length())
                        .arg(record->Header.join(QLatin1Char('|')));
        }
        text += QStringLiteral("ref=%1 sample=%2 active=%3\n")
                    .arg(project->Reference ? project->Reference->Keycode : QString())
                    .arg(project->Sample ? project->Sample->Keycode : QString())
                    .arg(project->IndexOfGroup(project->ActiveGroup));
        return text;
    }

    QStringList Keycodes() const { return RecordKeycodes(*project); }

public:
    TProject* project = nullptr;
    TScriptedDialogs dialogs;
};
