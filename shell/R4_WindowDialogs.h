#pragma once

#include <QString>

/// Makes the program's question windows (message boxes and the question box) the service
/// that every question and message goes through, unless a scripted one is put in place.
void InstallWindowDialogs();

/// A filter of the language table ("description|pattern") as the file dialog takes it. The
/// pattern matches its extension in lower and in upper case (file names are case-sensitive
/// here).
QString DialogFilter(int text);
