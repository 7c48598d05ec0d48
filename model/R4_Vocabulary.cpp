#include "model/R4_Vocabulary.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/R4_Xml.h"
#include "platform/R4_Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <functional>

namespace {

/// How one vocabulary is written: root element, entry element and the closing comment.
struct TVocabularyFormat {
    const char* Root;
    const char* Entry;
    const char* Comment;
    bool HasNumber;
};

const TVocabularyFormat& Format(TVocabularyKind kind) {
    static const std::array<TVocabularyFormat, 3> formats = {{
        {"LIST_OF_LOCATIONS", "LOCATION", "ROVA 4 Location List", true},
        {"LIST_OF_SPECIES", "SPECIES", "ROVA 4 Species List", true},
        {"LIST_OF_WANEYEDGES", "WANEYEDGE", "ROVA 4 Waney Edge List", false},
    }};
    return formats[static_cast<size_t>(kind)];
}

QString Latin(const char* text) {
    return QString::fromLatin1(text);
}

/// Scans the file's elements; onElement sees every start element below the root. Returns
/// false when the file is not well-formed XML (what was seen before the fault stays seen) or
/// carries a document type (no entity is ever expanded).
bool ScanXml(QFile& file, const std::function<void(QXmlStreamReader&)>& onElement) {
    QXmlStreamReader xml(&file);
    xml.setNamespaceProcessing(false);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (R4Xml::IsRefusedToken(token)) {
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (depth > 0) {
                onElement(xml);
            }
            // A handler that read its element to the end tag has left this level already.
            if (xml.tokenType() == QXmlStreamReader::StartElement) {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return !xml.hasError();
}

/// Runs the loader's steps shared by all lists: -1 for a missing file, else empty the list,
/// read, and 1 when nothing was taken.
template <typename Entry>
int LoadEntries(std::vector<Entry>& list, const QString& fileName,
                const std::function<void(QXmlStreamReader&, std::vector<Entry>&)>& onElement) {
    QFile file(fileName);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        return ListMissing;
    }
    list.clear();
    if (file.open(QIODevice::ReadOnly)) {
        const bool wellFormed =
            ScanXml(file, [&list, &onElement](QXmlStreamReader& xml) { onElement(xml, list); });
        if (!wellFormed) {
            list.clear();
        }
    }
    return list.empty() ? ListEmpty : ListLoaded;
}

/// The text contents of an entry element's NAME, NUMBER and COMMENT children.
TVocabularyEntry ReadVocabularyEntry(QXmlStreamReader& xml) {
    TVocabularyEntry entry;
    while (xml.readNextStartElement()) {
        const QStringView child = xml.name();
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (child == QLatin1String("NAME")) {
            entry.Name = text;
        } else if (child == QLatin1String("NUMBER")) {
            entry.Number = text;
        } else if (child == QLatin1String("COMMENT")) {
            entry.Comment = text;
        }
    }
    return entry;
}

/// Writes a document: the root element with its entries, then the comment after the root.
int WriteList(const QString& fileName, const QString& root, const QString& comment,
              const std::function<void(TXmlWriter&)>& writeEntries) {
    if (fileName.isEmpty()) {
        return ListNoFileName;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return ListWriteFailed;
    }
    TXmlWriter xml(&file);
    xml.StartDocument();
    xml.StartElement(root);
    writeEntries(xml);
    xml.EndElement();
    xml.Writer.writeComment(comment);
    xml.EndDocument();
    if (xml.HasError() || !file.commit()) {
        return ListWriteFailed;
    }
    return ListSaved;
}

/// A child element with its value as text content.
void ChildText(TXmlWriter& xml, const QString& name, const QString& value) {
    xml.StartElement(name);
    xml.Writer.writeCharacters(R4Xml::XmlSafe(value));
    xml.EndElement();
}

/// An element without content whose values are attributes.
void EmptyElement(TXmlWriter& xml, const QString& name,
                  std::initializer_list<std::pair<const char*, QString>> attributes) {
    xml.StartElement(name);
    for (const auto& [attribute, value] : attributes) {
        xml.Writer.writeAttribute(Latin(attribute), R4Xml::XmlSafe(value));
    }
    xml.EndElement();
}

quint8 HeaderTypeFromText(QStringView text) {
    const int type = R4Xml::ReadInt(text, HeaderTypeText);
    return type >= HeaderTypeText && type <= HeaderTypeBoolean ? static_cast<quint8>(type)
                                                               : HeaderTypeText;
}

/// The file whose load failed, per list (empty: none).
std::array<QString, 5>& UnreadableFiles() {
    static std::array<QString, 5> files;
    return files;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The lists

std::vector<TVocabularyEntry>& Vocabulary(TVocabularyKind kind) {
    static std::array<std::vector<TVocabularyEntry>, 3> lists;
    return lists[static_cast<size_t>(kind)];
}

std::vector<THeaderProperty>& HeaderProperties() {
    static std::vector<THeaderProperty> list;
    return list;
}

std::vector<THeaderDefinition>& HeaderDefinitions() {
    static std::vector<THeaderDefinition> list;
    return list;
}

// ---------------------------------------------------------------------------------------------
// Vocabularies

int LoadVocabulary(TVocabularyKind kind, const QString& fileName) {
    const QString entryName = Latin(Format(kind).Entry);
    return LoadEntries<TVocabularyEntry>(
        Vocabulary(kind), fileName,
        [&entryName](QXmlStreamReader& xml, std::vector<TVocabularyEntry>& list) {
            if (xml.name() != entryName) {
                return;
            }
            TVocabularyEntry entry = ReadVocabularyEntry(xml);
            if (!entry.Name.isEmpty()) {
                list.push_back(std::move(entry));
            }
        });
}

int SaveVocabulary(TVocabularyKind kind, const QString& fileName) {
    const TVocabularyFormat& format = Format(kind);
    return WriteList(fileName, Latin(format.Root), Latin(format.Comment),
                     [&format, kind](TXmlWriter& xml) {
                         for (const TVocabularyEntry& entry : Vocabulary(kind)) {
                             xml.StartElement(Latin(format.Entry));
                             if (format.HasNumber) {
                                 ChildText(xml, QStringLiteral("NUMBER"), entry.Number);
                             }
                             ChildText(xml, QStringLiteral("NAME"), entry.Name);
                             ChildText(xml, QStringLiteral("COMMENT"), entry.Comment);
                             xml.EndElement();
                         }
                     });
}

bool VocabularyContains(TVocabularyKind kind, const QString& name) {
    const auto& list = Vocabulary(kind);
    return std::any_of(list.begin(), list.end(), [&name](const TVocabularyEntry& entry) {
        return entry.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// ---------------------------------------------------------------------------------------------
// Key-fields and header definitions

int LoadHeaderProperties(const QString& fileName) {
    return LoadEntries<THeaderProperty>(
        HeaderProperties(), fileName,
        [](QXmlStreamReader& xml, std::vector<THeaderProperty>& list) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() != QLatin1String("PROPERTY") ||
                !attributes.hasAttribute(QLatin1String("Name")) ||
                !attributes.hasAttribute(QLatin1String("Type"))) {
                return;
            }
            list.push_back({attributes.value(QLatin1String("Name")).toString(),
                            HeaderTypeFromText(attributes.value(QLatin1String("Type")))});
        });
}

int SaveHeaderProperties(const QString& fileName) {
    return WriteList(
        fileName, QStringLiteral("HEADER_PROPERTIES"),
        QStringLiteral("ROVA 4 Header Property List"), [](TXmlWriter& xml) {
            for (const THeaderProperty& property : HeaderProperties()) {
                EmptyElement(xml, QStringLiteral("PROPERTY"),
                             {{"Name", property.Name}, {"Type", QString::number(property.Type)}});
            }
        });
}

int LoadHeaderDefinitions(const QString& fileName) {
    return LoadEntries<THeaderDefinition>(
        HeaderDefinitions(), fileName,
        [](QXmlStreamReader& xml, std::vector<THeaderDefinition>& list) {
            const QXmlStreamAttributes a = xml.attributes();
            const bool complete = a.hasAttribute(QLatin1String("Name")) &&
                                  a.hasAttribute(QLatin1String("Value")) &&
                                  a.hasAttribute(QLatin1String("AutoInc")) &&
                                  a.hasAttribute(QLatin1String("StartVal"));
            if (xml.name() != QLatin1String("DEFINITION") || !complete) {
                return;
            }
            const qint64 start = R4Xml::ReadInteger(a.value(QLatin1String("StartVal")), 0);
            list.push_back(
                {a.value(QLatin1String("Name")).toString(),
                 a.value(QLatin1String("Value")).toString(),
                 R4Xml::ReadBool(a.value(QLatin1String("AutoInc")), false),
                 start >= INT32_MIN && start <= INT32_MAX ? static_cast<qint32>(start) : 0});
        });
}

int SaveHeaderDefinitions(const QString& fileName) {
    return WriteList(fileName, QStringLiteral("HEADER_DEFINITIONS"),
                     QStringLiteral("ROVA 4 Header Definition List"), [](TXmlWriter& xml) {
                         for (const THeaderDefinition& definition : HeaderDefinitions()) {
                             EmptyElement(xml, QStringLiteral("DEFINITION"),
                                          {{"Name", definition.Name},
                                           {"Value", definition.Value},
                                           {"AutoInc", R4Xml::FormatBool(definition.AutoInc)},
                                           {"StartVal", QString::number(definition.StartVal)}});
                         }
                     });
}

QStringList HeaderPropertyNames() {
    QStringList names;
    for (const THeaderProperty& property : HeaderProperties()) {
        names.append(property.Name);
    }
    return names;
}

bool HeaderPropertyExists(const QString& name) {
    const auto& list = HeaderProperties();
    return std::any_of(list.begin(), list.end(), [&name](const THeaderProperty& property) {
        return property.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool HeaderDefinitionExists(const QString& name) {
    const auto& list = HeaderDefinitions();
    return std::any_of(list.begin(), list.end(), [&name](const THeaderDefinition& definition) {
        return definition.Name == name;
    });
}

// ---------------------------------------------------------------------------------------------
// The names each list's callers use

int LoadLocations(const QString& fileName) {
    return LoadVocabulary(TVocabularyKind::Location, fileName);
}
int LoadSpecies(const QString& fileName) {
    return LoadVocabulary(TVocabularyKind::Species, fileName);
}
int LoadWaldkanten(const QString& fileName) {
    return LoadVocabulary(TVocabularyKind::WaldKante, fileName);
}
int SaveLocations(const QString& fileName) {
    return SaveVocabulary(TVocabularyKind::Location, fileName);
}
int SaveSpecies(const QString& fileName) {
    return SaveVocabulary(TVocabularyKind::Species, fileName);
}
int SaveWaldkanten(const QString& fileName) {
    return SaveVocabulary(TVocabularyKind::WaldKante, fileName);
}
bool LocationExists(const QString& name) {
    return VocabularyContains(TVocabularyKind::Location, name);
}
bool SpeciesExists(const QString& name) {
    return VocabularyContains(TVocabularyKind::Species, name);
}
bool WaldkanteExists(const QString& name) {
    return VocabularyContains(TVocabularyKind::WaldKante, name);
}
void ClearLocations() {
    Vocabulary(TVocabularyKind::Location).clear();
}
void ClearSpecies() {
    Vocabulary(TVocabularyKind::Species).clear();
}
void ClearWaldkanten() {
    Vocabulary(TVocabularyKind::WaldKante).clear();
}
void ClearHeaderProperties() {
    HeaderProperties().clear();
}
void ClearHeaderDefinitions() {
    HeaderDefinitions().clear();
}

// ---------------------------------------------------------------------------------------------
// The five lists alike

int LoadList(TListKind kind, const QString& fileName) {
    switch (kind) {
    case TListKind::Location:
        return LoadLocations(fileName);
    case TListKind::Species:
        return LoadSpecies(fileName);
    case TListKind::WaldKante:
        return LoadWaldkanten(fileName);
    case TListKind::HeaderDefinitions:
        return LoadHeaderDefinitions(fileName);
    case TListKind::HeaderProperties:
        return LoadHeaderProperties(fileName);
    }
    return ListMissing;
}

int SaveList(TListKind kind, const QString& fileName) {
    switch (kind) {
    case TListKind::Location:
        return SaveLocations(fileName);
    case TListKind::Species:
        return SaveSpecies(fileName);
    case TListKind::WaldKante:
        return SaveWaldkanten(fileName);
    case TListKind::HeaderDefinitions:
        return SaveHeaderDefinitions(fileName);
    case TListKind::HeaderProperties:
        return SaveHeaderProperties(fileName);
    }
    return ListNoFileName;
}

void ClearList(TListKind kind) {
    switch (kind) {
    case TListKind::Location:
        return ClearLocations();
    case TListKind::Species:
        return ClearSpecies();
    case TListKind::WaldKante:
        return ClearWaldkanten();
    case TListKind::HeaderDefinitions:
        return ClearHeaderDefinitions();
    case TListKind::HeaderProperties:
        return ClearHeaderProperties();
    }
}

QString& ListFileSetting(TListKind kind) {
    TSettings& s = Settings();
    switch (kind) {
    case TListKind::Location:
        return s.LocationListFilename;
    case TListKind::Species:
        return s.SpeciesListFilename;
    case TListKind::WaldKante:
        return s.WaldkanteListFilename;
    case TListKind::HeaderDefinitions:
        return s.HeaderDefinitionListFilename;
    case TListKind::HeaderProperties:
        break;
    }
    return s.HeaderPropertyListFilename;
}

namespace {

/// Runs load and puts the list's previous entries back unless it loaded entries.
template <typename Entry>
int KeepingEntries(std::vector<Entry>& list, const std::function<int()>& load) {
    std::vector<Entry> previous = list;
    const int result = load();
    if (result != ListLoaded) {
        list = std::move(previous);
    }
    return result;
}

} // namespace

int ReplaceListFromFile(TListKind kind, const QString& fileName) {
    const auto load = [kind, &fileName] { return LoadList(kind, fileName); };
    switch (kind) {
    case TListKind::Location:
        return KeepingEntries(Vocabulary(TVocabularyKind::Location), load);
    case TListKind::Species:
        return KeepingEntries(Vocabulary(TVocabularyKind::Species), load);
    case TListKind::WaldKante:
        return KeepingEntries(Vocabulary(TVocabularyKind::WaldKante), load);
    case TListKind::HeaderDefinitions:
        return KeepingEntries(HeaderDefinitions(), load);
    case TListKind::HeaderProperties:
        break;
    }
    return KeepingEntries(HeaderProperties(), load);
}

void MarkListUnreadable(TListKind kind, const QString& fileName) {
    UnreadableFiles()[static_cast<size_t>(kind)] = QFileInfo(fileName).absoluteFilePath();
}

void ClearListUnreadable(TListKind kind) {
    UnreadableFiles()[static_cast<size_t>(kind)].clear();
}

bool ListFileIsUnreadable(TListKind kind, const QString& fileName) {
    const QString& unreadable = UnreadableFiles()[static_cast<size_t>(kind)];
    return !unreadable.isEmpty() && unreadable == QFileInfo(fileName).absoluteFilePath();
}

// ---------------------------------------------------------------------------------------------
// Header definitions applied to records

QString NextDefinitionValue(THeaderDefinition& definition) {
    if (!definition.AutoInc) {
        return definition.Value;
    }
    const QString value = definition.Value + QString::number(definition.StartVal);
    ++definition.StartVal;
    return value;
}

namespace {

/// Sets the header line of name to value: the record's lines of that name go, one new line
/// takes their place, so that no older line can hide the new value.
void ReplaceHeaderLine(QStringList& header, const QString& name, const QString& value) {
    GetHeaderValue(name, header, true);
    header.append(name + QLatin1Char('=') + value);
}

} // namespace

void ApplyHeaderDefinitions(TRecord& record) {
    for (THeaderDefinition& definition : HeaderDefinitions()) {
        const QString& name = definition.Name;
        if (name == QLatin1String("Keycode")) {
            record.Keycode = NextDefinitionValue(definition);
        } else if (name == QLatin1String("Species")) {
            record.Species = definition.Value;
        } else if (name == QLatin1String("Location")) {
            record.Location = definition.Value;
        } else if (name == QLatin1String("Waldkante")) {
            record.Waldkante = definition.Value;
        } else if (HeaderPropertyExists(name)) {
            ReplaceHeaderLine(record.Header, name, definition.Value);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Start and end of the program

namespace {

constexpr int TextListSaveFailed = 31000;

void ReportSaveFailure(const QString& fileName) {
    ShowMessage(LoadText(TextListSaveFailed) + fileName);
}

} // namespace

void LoadListsAtStart() {
    const std::array<std::pair<TListKind, int>, 5> order = {{{TListKind::Species, 603},
                                                             {TListKind::Location, 604},
                                                             {TListKind::WaldKante, 605},
                                                             {TListKind::HeaderDefinitions, 606},
                                                             {TListKind::HeaderProperties, 607}}};
    for (const auto& [kind, message] : order) {
        const QString& fileName = ListFileSetting(kind);
        if (fileName.isEmpty()) {
            continue;
        }
        if (LoadList(kind, fileName) == ListLoaded) {
            ClearListUnreadable(kind);
        } else {
            MarkListUnreadable(kind, fileName);
            ShowMessage(LoadText(message) + fileName);
        }
    }
}

void SaveListsAtEnd() {
    for (const TListKind kind : {TListKind::HeaderProperties, TListKind::HeaderDefinitions}) {
        const QString& fileName = ListFileSetting(kind);
        if (fileName.isEmpty() || ListFileIsUnreadable(kind, fileName)) {
            continue;
        }
        if (SaveList(kind, fileName) != ListSaved) {
            ReportSaveFailure(fileName);
        }
    }
}

bool SaveListAsUser(TListKind kind, const QString& fileName) {
    if (SaveList(kind, fileName) != ListSaved) {
        ReportSaveFailure(fileName);
        return false;
    }
    ListFileSetting(kind) = fileName;
    ClearListUnreadable(kind);
    return true;
}
