#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

class TRecord;

/// The program-wide lists that govern header values: three vocabularies (locations, species,
/// waney edges), the key-field list and the header definitions. Each list has its own XML file;
/// the lists live for the whole run and are not part of a project.

/// An entry of the location, species or waney-edge vocabulary. Waney edges carry no number.
struct TVocabularyEntry {
    QString Name;
    QString Number;
    QString Comment;
};
using TLocation = TVocabularyEntry;
using TSpecies = TVocabularyEntry;
using TWaldKante = TVocabularyEntry;

enum class TVocabularyKind { Location, Species, WaldKante };

/// A key-field: the name of a free header line and the type of its value.
constexpr quint8 HeaderTypeText = 1;
constexpr quint8 HeaderTypeNumber = 2;
constexpr quint8 HeaderTypeBoolean = 3;
struct THeaderProperty {
    QString Name;
    quint8 Type = HeaderTypeText;
};

/// A rule that fills a header field with a fixed value or an automatically numbered one.
/// StartVal is also the running counter of the numbering.
struct THeaderDefinition {
    QString Name;
    QString Value;
    bool AutoInc = false;
    qint32 StartVal = 0;
};

/// The lists, in file order.
std::vector<TVocabularyEntry>& Vocabulary(TVocabularyKind kind);
std::vector<THeaderProperty>& HeaderProperties();
std::vector<THeaderDefinition>& HeaderDefinitions();

/// The key-field names in list order (the key-fields that the Heidelberg export writes).
QStringList HeaderPropertyNames();

/// Load results: 0 loaded with at least one entry, 1 the file was read but yielded no entry
/// (also when it is not XML of the list's kind), -1 the file does not exist (the list is left
/// as it was). An existing file empties the list first.
enum : int { ListLoaded = 0, ListEmpty = 1, ListMissing = -1 };
/// Save results: 0 written; 1 no file name; 2 the file could not be written (the old file,
/// if any, is left as it was).
enum : int { ListSaved = 0, ListNoFileName = 1, ListWriteFailed = 2 };

int LoadVocabulary(TVocabularyKind kind, const QString& fileName);
int SaveVocabulary(TVocabularyKind kind, const QString& fileName);
/// An entry with that name, compared without regard to case.
bool VocabularyContains(TVocabularyKind kind, const QString& name);

int LoadLocations(const QString& fileName);
int LoadSpecies(const QString& fileName);
int LoadWaldkanten(const QString& fileName);
int LoadHeaderProperties(const QString& fileName);
int LoadHeaderDefinitions(const QString& fileName);
int SaveLocations(const QString& fileName);
int SaveSpecies(const QString& fileName);
int SaveWaldkanten(const QString& fileName);
int SaveHeaderProperties(const QString& fileName);
int SaveHeaderDefinitions(const QString& fileName);
bool LocationExists(const QString& name);
bool SpeciesExists(const QString& name);
bool WaldkanteExists(const QString& name);
/// Compared without regard to case.
bool HeaderPropertyExists(const QString& name);
/// Compared exactly.
bool HeaderDefinitionExists(const QString& name);
void ClearLocations();
void ClearSpecies();
void ClearWaldkanten();
void ClearHeaderProperties();
void ClearHeaderDefinitions();

/// The five lists by what they hold, for the code that treats them alike (start-up, the
/// setup dialog's file fields, the guard below).
enum class TListKind { Location, Species, WaldKante, HeaderDefinitions, HeaderProperties };
int LoadList(TListKind kind, const QString& fileName);
int SaveList(TListKind kind, const QString& fileName);
void ClearList(TListKind kind);
/// The setting that names the list's file.
QString& ListFileSetting(TListKind kind);

/// Loads fileName into the list only when it yields entries: on any other result the list
/// keeps its entries. Returns LoadList's result.
int ReplaceListFromFile(TListKind kind, const QString& fileName);

/// Lists whose file could not be loaded are not written back over that file by the program on
/// its own (at program end): what the user has there may be a list this run could not read.
/// A load that fails sets the mark for that file; a good load or a save by the user clears it.
void MarkListUnreadable(TListKind kind, const QString& fileName);
void ClearListUnreadable(TListKind kind);
bool ListFileIsUnreadable(TListKind kind, const QString& fileName);

/// Value when numbering is off; otherwise Value followed by StartVal, and StartVal advances.
QString NextDefinitionValue(THeaderDefinition& definition);
/// Applies every header definition in list order to the record: Keycode gets the next value;
/// Species, Location and Waldkante the fixed value; a key-field the line name=value, replacing
/// the record's line of that name when it has one.
void ApplyHeaderDefinitions(TRecord& record);

/// Program start: loads every list whose file setting is set, in the order species,
/// locations, waney edges, header definitions, key-fields; each failure is shown once
/// (603 to 607 and the file name) and marks the file as unreadable.
void LoadListsAtStart();
/// Program end: writes the key-field list and, when a file is set, the header definitions;
/// a list whose file could not be read is left alone, a write that fails is shown with the
/// file name.
void SaveListsAtEnd();
/// Saves a list at the user's request and reports a failure with the file name. On success
/// the file becomes the list's file setting and is no longer marked unreadable.
bool SaveListAsUser(TListKind kind, const QString& fileName);
