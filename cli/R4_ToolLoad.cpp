#include "cli/R4_ToolLoad.h"

#include "formats/R4_Files.h"
#include "formats/R4_Import.h"
#include "model/R4_Objects.h"
#include "model/R4_ProjectFile.h"

#include <QFile>

namespace {

/// Project files are XML: their first character that is not blank is "<".
bool LooksLikeXml(QFile& file) {
    const QByteArray start = file.peek(512).trimmed();
    return start.startsWith('<') || start.startsWith("\xEF\xBB\xBF<");
}

/// The records of an exchange file into the project's active group.
bool LoadExchangeFile(const QString& fileName, TProject& project, QString& error) {
    TRecordList records;
    const TReadResult result = ReadRecordFile(fileName, ReadOptionsFromSettings(), records);
    if (records.empty()) {
        error = result.Text();
        return false;
    }
    error = result.Warnings.join(QLatin1Char('\n'));
    TFixedImportAnswers keepAll(TDuplicateAnswer::LoadAnyway);
    TRecordImport import(project, keepAll);
    for (auto& record : records) {
        import.Add(std::move(record));
    }
    import.Finish();
    return true;
}

} // namespace

bool LoadRecordsFile(const QString& fileName, TProject& project, QString& error) {
    error.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            QStringLiteral("cannot open ") + fileName + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // The XML formats of other programs are told by their extension.
    if (RecordFileKindByName(fileName) != TRecordFileKind::Unknown || !LooksLikeXml(file)) {
        file.close();
        return LoadExchangeFile(fileName, project, error);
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

bool LoadRecordsOfFiles(const QString& command, const QStringList& fileNames,
                        std::vector<std::unique_ptr<TProject>>& projects,
                        std::vector<const TRecord*>& records, QTextStream& err) {
    for (const QString& fileName : fileNames) {
        projects.push_back(std::make_unique<TProject>());
        TProject& project = *projects.back();
        QString error;
        if (!LoadRecordsFile(fileName, project, error)) {
            err << "r4tool " << command << ": " << error << '\n';
            return false;
        }
        if (!error.isEmpty()) {
            err << error << '\n';
        }
        for (const auto& record : project.Records) {
            records.push_back(record.get());
        }
    }
    return true;
}
