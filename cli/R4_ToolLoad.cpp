#include "cli/R4_ToolLoad.h"

#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"

#include <QFile>

bool LoadRecordsFile(const QString& fileName, TProject& project, QString& error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            QStringLiteral("cannot open ") + fileName + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (ReadProject(project, file) != LoadOk) {
        error = fileName + QStringLiteral(" is not a readable project file");
        return false;
    }
    return true;
}

TRecord* SelectRecord(const TProject& project, const QString& selector) {
    if (selector.startsWith(QLatin1Char('#'))) {
        bool read = false;
        const int number = selector.mid(1).toInt(&read);
        return read ? project.RecordAt(number - 1) : nullptr;
    }
    for (const auto& record : project.Records) {
        if (record->Keycode == selector) {
            return record.get();
        }
    }
    for (const auto& group : project.Groups) {
        if (group->HasMeanValue && group->MeanValue && group->MeanValue->Keycode == selector) {
            return group->MeanValue.get();
        }
    }
    return nullptr;
}
