#pragma once

#include <QStringList>
#include <optional>

/// Starts a program with an argument list (never a command line: nothing is parsed by a
/// shell) as a process of its own, with its standard streams on the null device. Returns
/// the process id, or nothing when it could not be started.
std::optional<qint64> RunHidden(const QString& program, const QStringList& arguments = {},
                                const QString& workingFolder = QString());
