#pragma once

#include "analysis/R4_Sync.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

/// A project with a dated reference chronology and undated samples cut out of it with noise,
/// so that each sample's true position is known.
class SyncTest : public ::testing::Test {
protected:
    static constexpr int ReferenceStart = 1500;
    static constexpr int ReferenceLength = 300;

    void SetUp() override {
        Settings() = FactorySettings();
        SyncSortKey() = 0;
        project = NewProject();
        group = project->Groups.front().get();
        group->Name = QStringLiteral("Site");
        group->HasMeanValue = true;
        std::mt19937 random(4711);
        std::uniform_real_distribution<double> width(40, 260);
        for (int i = 0; i < ReferenceLength; ++i) {
            referenceValues.push_back(width(random));
        }
        reference = AddRecord(QStringLiteral("REF"), ReferenceStart, referenceValues);
    }
    void TearDown() override {
        if (project) {
            CloseProject(project);
        }
        Settings() = FactorySettings();
    }

    TRecord* AddRecord(const QString& keycode, int offset, const std::vector<double>& values) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = group;
        record->Offset = offset;
        for (double value : values) {
            record->AppendRing(value, value);
        }
        return project->AddRecord(std::move(record));
    }

    /// Rings first .. first + length - 1 of the reference, each changed by up to 8 %, placed
    /// at Offset 0 (undated).
    TRecord* AddCopy(const QString& keycode, int first, int length, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> noise(0.92, 1.08);
        std::vector<double> values;
        for (int i = 0; i < length; ++i) {
            values.push_back(
                std::nearbyint(referenceValues[static_cast<size_t>(first + i)] * noise(random)));
        }
        return AddRecord(keycode, 0, values);
    }

    void MakePair(TRecord* sample) {
        project->Sample = sample;
        project->Reference = reference;
    }

    TProject* project = nullptr;
    TGroup* group = nullptr;
    TRecord* reference = nullptr;
    std::vector<double> referenceValues;
};
