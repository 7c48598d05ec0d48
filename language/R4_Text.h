#pragma once

#include <QString>

/// Path of the library of language `language` (1 German, 2 English, 3 French; 4 and 5 have no
/// library of their own) in the program folder: "r4l" + number + ".so", all lower case.
QString LanguageLibraryPath(int language);

/// Loads the library of `language` from the program folder and looks up its GetLanguage,
/// replacing a library loaded before. Returns false when the library is missing, cannot be
/// loaded or lacks the export; every text then reads "???". Start-up calls it once with the
/// Language setting; LoadText calls it itself when nothing was loaded yet.
bool LoadLanguageLibrary(int language);

/// The language that LoadText loads when no library was loaded yet (English until set); the
/// settings store sets it when it reads the Language setting.
void SetTextLanguage(int language);

/// Unloads the language library (at the very end of the run). LoadText then loads it anew.
void UnloadLanguageLibrary();

/// The text of `number` from the language library: "???" when no library is loaded, empty for
/// a number without text. For the user-interface thread only.
QString LoadText(int number);
