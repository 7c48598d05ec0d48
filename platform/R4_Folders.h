#pragma once

#include <QString>

/// The user's documents folder, without a trailing separator.
QString PersonalFolder();

/// The folder of the running program file, with a trailing separator. The language and
/// companion libraries and the vocabulary templates lie there.
QString ProgramFolder();

/// The work folder: PersonalFolder() + "/ROVA4", without a trailing separator. It holds the
/// vocabularies, the key-field list and the subfolders below (one spelling each: file names
/// are case-sensitive here).
QString WorkFolder();
/// The safety copies and the crash marker.
QString WorkTmpFolder();
QString WorkLocationsFolder();
QString WorkSpeciesFolder();
QString WorkLayoutsFolder();
