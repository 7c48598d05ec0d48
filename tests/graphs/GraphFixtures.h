#pragma once
// Small projects and settings for the graph tests.

#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <QImage>
#include <gtest/gtest.h>

/// Factory settings with the graph windows' documented start values, so that a test states
/// only what it changes.
inline TSettings GraphSettings() {
    TSettings s = FactorySettings();
    s.YTGraphHZoom = 50;
    s.YTGraphVLogZoom = 40;
    s.YTGraphV2LogZoom = 150;
    s.YTGraphVDezZoom = 10;
    s.YTGraphLogarithmic = true;
    s.YTGraphMaxOrdinate = 1000;
    s.YTGraphYShift = 0;
    s.YTGraphPointSize = 4;
    s.YTGraphShowKeycodes = true;
    s.YTGraphDrawWeiser = true;
    s.YTGraphShowGleichlauf = true;
    s.YTGraphFontSize = 8;
    s.BarGraphHZoom = 50;
    s.BarGraphBarHeight = 12;
    s.BarGraphBarSpace = 2;
    s.BarGraphBarsFilled = true;
    s.BarGraphUseFontColor = true;
    s.BarGraphShowKeycodes = true;
    s.BarGraphGRDrawBars = true;
    s.BarGraphGRDrawGroupNames = true;
    s.BarGraphFontSize = 8;
    s.ExtGraphHZoom = 50;
    s.ExtGraphVLogZoom = 10;
    s.ExtGraphVDezZoom = 10;
    s.ExtGraphLogBarSpace = 20;
    s.ExtGraphDezBarSpace = 10;
    s.ExtGraphLogarithmic = true;
    s.ExtGraphShowKeycode = true;
    s.ExtGraphFontSize = 8;
    s.SkeletonUseColors = true;
    s.DesityUseColors = true;
    return s;
}

inline TRecord* AddRecord(TProject& project, TGroup* owner, const QString& keycode, int offset,
                          const std::vector<double>& values) {
    auto record = std::make_unique<TRecord>();
    record->Keycode = keycode;
    record->Offset = offset;
    record->Owner = owner;
    for (double value : values) {
        record->AppendRing(value, value);
    }
    UpdateStatistics(*record);
    return project.AddRecord(std::move(record));
}

inline TGroup* AddGroup(TProject& project, const QString& name, TGroup* parent = nullptr) {
    auto group = std::make_unique<TGroup>();
    group->Name = name;
    group->Parent = parent;
    group->UseColor = false;
    return project.AddGroup(std::move(group));
}

/// A fresh current project; the program settings are reset and restored around each test.
class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = GraphSettings();
        project = NewProject();
    }
    void TearDown() override {
        CloseProject(project);
        Settings() = FactorySettings();
    }

    TProject* project = nullptr;
};
