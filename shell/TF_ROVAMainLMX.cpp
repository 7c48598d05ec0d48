// The main window's link with the image measuring program: the sample and the reference
// published every second while the YT graph's LMX button is down, the ring clicked in the YT
// graph, and records read again when the image program changed their measurement.
#include "shell/TF_ROVAMain.h"

#include "acquisition/TF_Zelomat.h"
#include "analysis/R4_Filter.h"
#include "analysis/R4_Means.h"
#include "formats/R4_LMX.h"
#include "graphs/TF_YTGraph.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_LMXLink.h"

#include <QMdiSubWindow>
#include <QTimer>
#include <cmath>

void TF_ROVAMain::CreateLMXLink() {
    LMXLink = new TLMXLink(this);
    LMXLink->Start();
    // Every notice redraws the graphs, a flood of notices once.
    auto* redraw = new QTimer(this);
    redraw->setSingleShot(true);
    redraw->setInterval(0);
    connect(redraw, &QTimer::timeout, this, [this] {
        for (QMdiSubWindow* graph : {YTGraph, ExtGraph, BarGraph}) {
            static_cast<TF_GraphWindow*>(graph->widget())->Redraw();
        }
    });
    connect(LMXLink, &TLMXLink::MeasurementChanged, this, [this, redraw](const QString& file) {
        LMXMeasurementChanged(file);
        redraw->start();
    });
    LMXTimer = new QTimer(this);
    LMXTimer->setInterval(1000);
    connect(LMXTimer, &QTimer::timeout, this, &TF_ROVAMain::LMXTick);
    connect(static_cast<TF_YTGraph*>(YTGraph->widget()), &TF_YTGraph::LMXYearClicked, this,
            &TF_ROVAMain::PublishYear);
}

void TF_ROVAMain::PublishRecord(const TRecord& record, int ringIndex) {
    // The name keeps its letter case: the image program opens the file by it.
    LMXLink->Publish({LMXImageFile(record), record.Keycode, RecordColor(record)}, ringIndex);
}

void TF_ROVAMain::LMXTick() {
    const TProject* project = CurrentProject();
    if (!project || !Settings().YTGraphLMXConnect || findChild<TF_Zelomat*>()) {
        return;
    }
    if (project->Sample) {
        PublishRecord(*project->Sample, 0);
    }
    if (project->Reference) {
        PublishRecord(*project->Reference, 0);
    }
}

void TF_ROVAMain::PublishYear(int year) {
    const TProject* project = CurrentProject();
    if (!project) {
        return;
    }
    for (const TRecord* record : {project->Sample, project->Reference}) {
        if (record) {
            PublishRecord(*record, year - record->Offset);
        }
    }
}

void TF_ROVAMain::LMXMeasurementChanged(const QString& imageFile) {
    TProject* project = CurrentProject();
    bool reloaded = false;
    if (project && !imageFile.isEmpty()) {
        for (TRecord* record : {project->Sample, project->Reference}) {
            if (record && LMXImageFile(*record).compare(imageFile, Qt::CaseInsensitive) == 0) {
                reloaded = ReloadFromLMX(*project, *record) || reloaded;
            }
        }
    }
    if (reloaded) {
        Refresh();
    }
}

bool TF_ROVAMain::ReloadFromLMX(TProject& project, TRecord& record) {
    const TReadResult result =
        ReloadLMXRecord(record, static_cast<int>(std::nearbyint(Settings().LMXLastDPI)),
                        Settings().RoundLMXDistances);
    if (!result.Ok()) {
        ReportDone(result.Text());
        return false;
    }
    if (record.FilterSetting.FilterIndex > 0) {
        ReapplyFilter(record);
    }
    try {
        RebuildMeans(project, RootGroup(record.Owner), true, MeanOptionsFromSettings());
    } catch (const ERangeError&) {
        // A mean value beyond the ring lists' range stays empty; the record itself is read.
    }
    project.Modified = true;
    return true;
}
