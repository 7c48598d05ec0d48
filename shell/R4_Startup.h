#pragma once

#include <QString>
#include <QStringList>

/// The command-line arguments joined with single blanks: one project file name (a path with
/// a blank reaches the program as two arguments when given without quotes).
QString JoinArguments(const QStringList& arguments);

/// What a later copy hands to the running one: the project file named by the arguments as an
/// absolute path (the running copy has a folder of its own), nothing when none is named.
QStringList HandOverArguments(const QStringList& arguments);

/// Moves the safety copy that a crashed session left for the project file aside (its name
/// gets the time of that copy), so that the open copy made now cannot replace it. Returns
/// the new name, empty when there was no copy to keep.
QString KeepCrashedSafetyCopy(const QString& projectFile);

/// The program: checks, splash, windows, message loop, shut-down. Returns the exit code.
int RunRova4(int argc, char** argv);
