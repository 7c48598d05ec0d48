#include "platform/R4_Process.h"

#include <QProcess>

std::optional<qint64> RunHidden(const QString& program, const QStringList& arguments,
                                const QString& workingFolder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 processId = 0;
    if (!process.startDetached(&processId)) {
        return std::nullopt;
    }
    return processId;
}
