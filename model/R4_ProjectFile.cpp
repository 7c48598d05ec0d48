#include "model/R4_ProjectFile.h"

#include "analysis/R4_Means.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_Progress.h"
#include "model/R4_Settings.h"
#include "model/R4_Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int TextLoadingGroup = 536;
constexpr int TextLoadingRecord = 537;
constexpr int TextAbortLoading = 546;
constexpr int TextCreatingDocument = 547;
constexpr int TextSavingSettings = 548;
constexpr int TextSavingGroup = 549;
constexpr int TextSavingRecord = 550;
constexpr int TextStreaming = 551;
constexpr int TextClearingMemory = 552;

const QString NewerVersionWarning = QStringLiteral(
    "You are about to load a project that was created with a newer version of ROVA!\r\n"
    "In order to avoid possible data loss, it is strongly recommended \r\n"
    "to work with a copy of the original project file or save the project with a different "
    "filename!");

/// Lines each followed by CR LF, so that an empty last line survives a round trip.
QString LinesText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

/// The lines of a text broken by CR LF, CR or LF; a final line break ends the last line.
QStringList TextLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            continue;
        }
        lines.append(text.mid(start, i - start).toString());
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            ++i;
        }
        start = i + 1;
    }
    if (start < text.size()) {
        lines.append(text.mid(start).toString());
    }
    return lines;
}

char16_t* WriteInteger(char16_t* out, qint32 value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (const char* c = buffer; c != result.ptr; ++c) {
        *out++ = static_cast<char16_t>(*c);
    }
    return out;
}

/// Ring information on one line: TAB, CR and LF become blanks.
char16_t* WriteRingInfo(char16_t* out, const QString& info) {
    for (const QChar c : info) {
        const char16_t unit = c.unicode();
        *out++ = unit == u'\t' || unit == u'\r' || unit == u'\n' ? u' ' : unit;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The SETTINGS element, driven by the table of program settings.

void WriteSetting(TXmlWriter& xml, const QString& name, int value) {
    xml.Integer(name, value);
}
void WriteSetting(TXmlWriter& xml, const QString& name, bool value) {
    xml.Bool(name, value);
}
void WriteSetting(TXmlWriter& xml, const QString& name, double value) {
    xml.Real(name, value);
}
void WriteSetting(TXmlWriter& xml, const QString& name, const QString& value) {
    xml.Text(name, value);
}
void WriteSetting(TXmlWriter& xml, const QString& name, const TProgramSetting::Slots& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        xml.Real(name + QString::number(i), values[i]);
    }
}
// The colour table is named Colors in the settings but its attributes are Color0..Color29.
void WriteSetting(TXmlWriter& xml, const QString&, const TProgramSetting::ColorTable& colors) {
    for (size_t i = 0; i < colors.size(); ++i) {
        xml.Integer(QStringLiteral("Color") + QString::number(i), colors[i]);
    }
}

void WriteSettings(TXmlWriter& xml, const TProgramSetting& settings) {
    xml.StartElement(QStringLiteral("SETTINGS"));
#define R4_WRITE_SETTING(kind, name, fileDefault)                                                  \
    WriteSetting(xml, QStringLiteral(#name), settings.name);
    R4_PROGRAM_SETTING_FIELDS(R4_WRITE_SETTING)
#undef R4_WRITE_SETTING
    xml.EndElement();
}

TColor ReadColor(QStringView text, TColor fallback) {
    // Colour values are 32-bit; files may hold them signed or unsigned.
    const qint64 value = R4Xml::ReadInteger(text, fallback);
    return value >= -2147483648LL && value <= 4294967295LL ? static_cast<TColor>(value) : fallback;
}

void ReadSetting(const QXmlStreamAttributes& a, const QString& name, int& field, int fallback) {
    field = R4Xml::ReadInt(a.value(name), fallback);
}
void ReadSetting(const QXmlStreamAttributes& a, const QString& name, bool& field, bool fallback) {
    field = R4Xml::ReadBool(a.value(name), fallback);
}
void ReadSetting(const QXmlStreamAttributes& a, const QString& name, double& field,
                 double fallback) {
    field = R4Xml::ReadReal(a.value(name), fallback);
}
void ReadSetting(const QXmlStreamAttributes& a, const QString& name, QString& field,
                 const QString&) {
    field = a.value(name).toString();
}
void ReadSetting(const QXmlStreamAttributes& a, const QString& name, TProgramSetting::Slots& values,
                 double fallback) {
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = R4Xml::ReadReal(a.value(name + QString::number(i)), fallback);
    }
}
void ReadSetting(const QXmlStreamAttributes& a, const QString&, TProgramSetting::ColorTable& colors,
                 TColor fallback) {
    for (size_t i = 0; i < colors.size(); ++i) {
        colors[i] = ReadColor(a.value(QStringLiteral("Color") + QString::number(i)), fallback);
    }
}

void ReadSettings(const QXmlStreamAttributes& attributes, TProgramSetting& settings) {
#define R4_READ_SETTING(kind, name, fileDefault)                                                   \
    ReadSetting(attributes, QStringLiteral(#name), settings.name, fileDefault);
    R4_PROGRAM_SETTING_FIELDS(R4_READ_SETTING)
#undef R4_READ_SETTING
}

// ---------------------------------------------------------------------------------------------
// Writing

void WriteProjectElement(TXmlWriter& xml, const TProject& project) {
    xml.StartElement(QStringLiteral("PROJECT"));
    xml.Text(QStringLiteral("Name"), project.Name);
    xml.Text(QStringLiteral("Version"), QStringLiteral("400"));
    xml.Bool(QStringLiteral("Locked"), project.Locked);
    xml.Text(QStringLiteral("Password"), project.Password);
    xml.Text(QStringLiteral("CreationDate"), project.CreationDate);
    xml.Text(QStringLiteral("EditDate"), project.EditDate);
    xml.Integer(QStringLiteral("ActiveGroup"), project.IndexOfGroup(project.ActiveGroup));
    xml.Integer(QStringLiteral("Reference"), project.IndexOfRecord(project.Reference));
    xml.Integer(QStringLiteral("Sample"), project.IndexOfRecord(project.Sample));
    xml.Text(QStringLiteral("PersID"), project.PersID);
    xml.Integer(QStringLiteral("Groups"), static_cast<qint64>(project.Groups.size()));
    xml.Integer(QStringLiteral("Records"), static_cast<qint64>(project.Records.size()));
    xml.CData(LinesText(project.Description));
    xml.EndElement();
}

void WriteGroupElement(TXmlWriter& xml, const TGroup& group) {
    xml.StartElement(QStringLiteral("GROUP"));
    xml.Text(QStringLiteral("Name"), group.Name);
    xml.Bool(QStringLiteral("Visible"), group.Visible);
    xml.Bool(QStringLiteral("Fixed"), group.Fixed);
    xml.Bool(QStringLiteral("Locked"), group.Locked);
    xml.Bool(QStringLiteral("Changed"), group.Changed);
    xml.Bool(QStringLiteral("Expanded"), group.Expanded);
    xml.Bool(QStringLiteral("UseColor"), group.UseColor);
    xml.Bool(QStringLiteral("HasMeanValue"), group.HasMeanValue);
    xml.Bool(QStringLiteral("IsChrono"), group.IsChrono);
    xml.Bool(QStringLiteral("Checked"), group.Checked);
    xml.Bool(QStringLiteral("Selected"), group.Selected);
    xml.Integer(QStringLiteral("Color"), group.Color);
    xml.Integer(QStringLiteral("Quality"), group.Quality);
    xml.Text(QStringLiteral("MVKeycode"), group.MVKeycode);
    xml.Integer(QStringLiteral("Owner"), group.ParentIndex);
    xml.CData(LinesText(group.Description));
    xml.EndElement();
}

void WriteRecordElement(TXmlWriter& xml, const TRecord& record, QString& data) {
    xml.StartElement(QStringLiteral("RECORD"));
    xml.Text(QStringLiteral("Keycode"), record.Keycode);
    xml.Integer(QStringLiteral("Length"), record.Length());
    xml.Integer(QStringLiteral("Owner"), record.OwnerIndex);
    xml.Bool(QStringLiteral("Chrono"), record.Chrono);
    xml.Bool(QStringLiteral("Locked"), record.Locked);
    xml.Bool(QStringLiteral("Filter"), record.Filter);
    xml.Integer(QStringLiteral("FilterIndex"), record.FilterSetting.FilterIndex);
    xml.Real(QStringLiteral("FilterS1"), record.FilterSetting.FilterS1);
    xml.Real(QStringLiteral("FilterS2"), record.FilterSetting.FilterS2);
    xml.Bool(QStringLiteral("FilterB1"), record.FilterSetting.FilterB1);
    xml.Text(QStringLiteral("FilterWeight"), record.FilterSetting.FilterWeight);
    xml.Integer(QStringLiteral("Offset"), record.Offset);
    xml.Integer(QStringLiteral("Color"), record.Color);
    xml.Bool(QStringLiteral("Checked"), record.Checked);
    xml.Integer(QStringLiteral("VShift"), record.VShift);
    xml.Bool(QStringLiteral("IsMeanValue"), record.IsMeanValue);
    xml.Bool(QStringLiteral("Pith"), record.Pith);
    xml.Integer(QStringLiteral("SapWood"), record.SapWood);
    xml.Text(QStringLiteral("Location"), record.Location);
    xml.Text(QStringLiteral("Species"), record.Species);
    xml.Text(QStringLiteral("Waldkante"), record.Waldkante);
    xml.Integer(QStringLiteral("FirstValidRing"), record.FirstValidRing);
    xml.Integer(QStringLiteral("LastValidRing"), record.LastValidRing);
    xml.Bool(QStringLiteral("UseValidRingsOnly"), record.UseValidRingsOnly);
    xml.Integer(QStringLiteral("Quality"), record.Quality);

    xml.StartElement(QStringLiteral("HEADER"));
    xml.CData(LinesText(record.Header));
    xml.EndElement();
    xml.StartElement(QStringLiteral("DATA"));
    FormatRingData(record, data);
    xml.CData(data);
    xml.EndElement();
    xml.EndElement();
}

/// Writes the document; the stored indices (ParentIndex, OwnerIndex) are set on the way.
bool WriteDocument(TProject& project, QIODevice& device, TProgressSink& progress) {
    progress.SetText(LoadText(TextCreatingDocument));
    TXmlWriter xml(&device);
    xml.StartDocument();
    xml.StartElement(QStringLiteral("ROVA_4_PROJECT_FILE"));
    progress.SetText(LoadText(TextSavingSettings));
    WriteProjectElement(xml, project);
    if (Settings().SaveProjectSettingsToXML) {
        WriteSettings(xml, project.Settings);
    }
    const QString savingGroup = LoadText(TextSavingGroup);
    const QString savingRecord = LoadText(TextSavingRecord);
    QHash<const TGroup*, int> groupIndex;
    for (size_t i = 0; i < project.Groups.size(); ++i) {
        groupIndex.insert(project.Groups[i].get(), static_cast<int>(i));
    }
    for (const auto& group : project.Groups) {
        progress.SetText(savingGroup + group->Name);
        group->ParentIndex = groupIndex.value(group->Parent, -1);
        WriteGroupElement(xml, *group);
    }
    QString data;
    for (const auto& record : project.Records) {
        progress.SetText(savingRecord + record->Keycode);
        progress.Step();
        record->OwnerIndex = groupIndex.value(record->Owner, -1);
        WriteRecordElement(xml, *record, data);
        if (xml.HasError()) {
            return false;
        }
    }
    xml.EndElement();
    xml.EndDocument();
    progress.SetText(LoadText(TextStreaming));
    return !xml.HasError();
}

/// Writes the project to a new file beside fileName and renames it over fileName. With
/// lockDescriptor, the new file is locked before the rename and the descriptor that holds
/// the lock is handed back.
int WriteProjectFile(TProject& project, const QString& fileName, TProgressSink* progress,
                     int* lockDescriptor) {
    project.EditDate = ShortDateText();
    TSilentProgress silent;
    TProgressSink& sink = progress ? *progress : silent;
    sink.Start(static_cast<int>(project.Records.size()));
    QSaveFile file(fileName);
    int result = 1;
    if (file.open(QIODevice::WriteOnly) && WriteDocument(project, file, sink)) {
        const int descriptor = lockDescriptor ? ::dup(file.handle()) : -1;
        const bool locked =
            !lockDescriptor || (descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0);
        if (locked && file.commit()) {
            result = 0;
            if (lockDescriptor) {
                *lockDescriptor = descriptor;
            }
        } else if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    if (result != 0) {
        file.cancelWriting();
    }
    sink.SetText(LoadText(TextClearingMemory));
    sink.Finish();
    return result;
}

bool SameFile(const QString& first, const QString& second) {
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

// ---------------------------------------------------------------------------------------------
// Reading

/// The references of the PROJECT element, applied once the lists are complete.
struct TProjectIndices {
    int ActiveGroup = -1;
    int Reference = -1;
    int Sample = -1;
};

class TProjectReader {
public:
    TProjectReader(TProject& project, TProgressSink& progress)
        : Project(project), Progress(progress) {}

    int Read(QIODevice& device);
    TProjectIndices Indices;

private:
    enum class TReceiver { None, Project, Group, Record };

    bool StartElement();
    bool EndElement();
    bool Aborted();
    void ReadProjectElement(const QXmlStreamAttributes& a);
    void ReadGroupElement(const QXmlStreamAttributes& a);
    void ReadRecordElement(const QXmlStreamAttributes& a);
    void Finish();

    TProject& Project;
    TProgressSink& Progress;
    QXmlStreamReader Xml;
    TReceiver Receiver = TReceiver::None;
    TGroup* Group = nullptr;
    TRecord* Record = nullptr;
    int PendingOffset = 0;
    qint64 RecordsTotal = 0;
    int RecordsRead = 0;
    QString CData;
    bool HasCData = false;
    const QString LoadingGroup = LoadText(TextLoadingGroup);
    const QString LoadingRecord = LoadText(TextLoadingRecord);
    bool AbortedByUser = false;
    bool RootEnded = false;
};

int TProjectReader::Read(QIODevice& device) {
    Xml.setDevice(&device);
    Xml.setNamespaceProcessing(false);
    while (!Xml.atEnd() && !RootEnded) {
        const QXmlStreamReader::TokenType token = Xml.readNext();
        if (R4Xml::IsRefusedToken(token)) {
            return LoadNotProjectFile;
        }
        if (token == QXmlStreamReader::StartElement && !StartElement()) {
            return AbortedByUser ? LoadAborted : LoadNotProjectFile;
        }
        if (token == QXmlStreamReader::EndElement) {
            EndElement();
        }
        if (token == QXmlStreamReader::Characters && Xml.isCDATA()) {
            CData.append(Xml.text());
            HasCData = true;
        }
    }
    return RootEnded ? LoadOk : LoadNotProjectFile;
}

bool TProjectReader::Aborted() {
    if (Progress.CancelRequested() && Progress.AskAbort(LoadText(TextAbortLoading))) {
        AbortedByUser = true;
    }
    return AbortedByUser;
}

bool TProjectReader::StartElement() {
    CData.resize(0);
    HasCData = false;
    const QStringView name = Xml.name();
    const QXmlStreamAttributes attributes = Xml.attributes();
    if (name == QLatin1String("PROJECT")) {
        ReadProjectElement(attributes);
    } else if (name == QLatin1String("SETTINGS")) {
        ReadSettings(attributes, Project.Settings);
    } else if (name == QLatin1String("GROUP")) {
        if (Aborted()) {
            return false;
        }
        ReadGroupElement(attributes);
    } else if (name == QLatin1String("RECORD")) {
        if (Aborted()) {
            return false;
        }
        ReadRecordElement(attributes);
    }
    return true;
}

bool TProjectReader::EndElement() {
    const QStringView name = Xml.name();
    if (name == QLatin1String("ROVA_4_PROJECT_FILE")) {
        Finish();
        RootEnded = true;
    } else if (name == QLatin1String("PROJECT") && Receiver == TReceiver::Project && HasCData) {
        Project.Description = TextLines(CData);
    } else if (name == QLatin1String("GROUP") && Receiver == TReceiver::Group && HasCData) {
        Group->Description = TextLines(CData);
    } else if (name == QLatin1String("HEADER") && Receiver == TReceiver::Record && HasCData) {
        Record->Header = TextLines(CData);
    } else if (name == QLatin1String("DATA") && Receiver == TReceiver::Record) {
        Record->ClearRings();
        ParseRingData(CData, *Record);
        Record->SetOffset(PendingOffset);
    }
    return true;
}

void TProjectReader::ReadProjectElement(const QXmlStreamAttributes& a) {
    using namespace R4Xml;
    RecordsTotal = ReadInteger(a.value(QLatin1String("Records")), 0);
    const qint64 total = RecordsTotal + ReadInteger(a.value(QLatin1String("Groups")), 0);
    Progress.SetRange(static_cast<int>(std::clamp<qint64>(total, 0, 1 << 30)));
    if (a.value(QLatin1String("Version")) == QLatin1String("500")) {
        Progress.ShowWarning(NewerVersionWarning);
    }
    Project.Name = a.value(QLatin1String("Name")).toString();
    Project.PersID = a.value(QLatin1String("PersID")).toString();
    Project.Locked = ReadBool(a.value(QLatin1String("Locked")), false);
    Project.Password = a.value(QLatin1String("Password")).toString();
    Indices.ActiveGroup = ReadInt(a.value(QLatin1String("ActiveGroup")), -1);
    Indices.Reference = ReadInt(a.value(QLatin1String("Reference")), -1);
    Indices.Sample = ReadInt(a.value(QLatin1String("Sample")), -1);
    Project.CreationDate = a.value(QLatin1String("CreationDate")).toString();
    Project.EditDate = a.value(QLatin1String("EditDate")).toString();
    Receiver = TReceiver::Project;
}

void TProjectReader::ReadGroupElement(const QXmlStreamAttributes& a) {
    using namespace R4Xml;
    auto group = std::make_unique<TGroup>();
    group->Name = a.value(QLatin1String("Name")).toString();
    Progress.SetText(LoadingGroup + group->Name);
    Progress.Step();
    group->Visible = ReadBool(a.value(QLatin1String("Visible")), true);
    group->Fixed = ReadBool(a.value(QLatin1String("Fixed")), false);
    group->Locked = ReadBool(a.value(QLatin1String("Locked")), false);
    group->Expanded = ReadBool(a.value(QLatin1String("Expanded")), true);
    group->UseColor = ReadBool(a.value(QLatin1String("UseColor")), true);
    group->HasMeanValue = ReadBool(a.value(QLatin1String("HasMeanValue")), false);
    group->IsChrono = ReadBool(a.value(QLatin1String("IsChrono")), false);
    group->Checked = ReadBool(a.value(QLatin1String("Checked")), false);
    group->Selected = ReadBool(a.value(QLatin1String("Selected")), false);
    group->Color = ReadColor(a.value(QLatin1String("Color")), 0);
    group->Quality = ReadInt(a.value(QLatin1String("Quality")), 0);
    group->MVKeycode = a.value(QLatin1String("MVKeycode")).toString();
    group->ParentIndex = ReadInt(a.value(QLatin1String("Owner")), -1);
    Group = Project.AddGroup(std::move(group));
    Receiver = TReceiver::Group;
}

void TProjectReader::ReadRecordElement(const QXmlStreamAttributes& a) {
    using namespace R4Xml;
    auto record = std::make_unique<TRecord>();
    record->Keycode = a.value(QLatin1String("Keycode")).toString();
    ++RecordsRead;
    Progress.SetText(LoadingRecord + QString::number(RecordsRead) + QLatin1Char('/') +
                     QString::number(RecordsTotal));
    Progress.Step();
    record->OwnerIndex = ReadInt(a.value(QLatin1String("Owner")), 0);
    record->Chrono = ReadBool(a.value(QLatin1String("Chrono")), false);
    record->Locked = ReadBool(a.value(QLatin1String("Locked")), false);
    record->Filter = ReadBool(a.value(QLatin1String("Filter")), false);
    record->FilterSetting.FilterIndex = ReadInt(a.value(QLatin1String("FilterIndex")), -1);
    record->FilterSetting.FilterS1 = ReadReal(a.value(QLatin1String("FilterS1")), 100);
    record->FilterSetting.FilterS2 = ReadReal(a.value(QLatin1String("FilterS2")), 100);
    record->FilterSetting.FilterB1 = ReadBool(a.value(QLatin1String("FilterB1")), false);
    record->FilterSetting.FilterWeight = a.value(QLatin1String("FilterWeight")).toString();
    PendingOffset = ReadInt(a.value(QLatin1String("Offset")), 0);
    record->Color = ReadColor(a.value(QLatin1String("Color")), 0);
    record->Checked = ReadBool(a.value(QLatin1String("Checked")), false);
    record->VShift = ReadInt(a.value(QLatin1String("VShift")), 0);
    record->Pith = ReadBool(a.value(QLatin1String("Pith")), false);
    record->SapWood = ReadInt(a.value(QLatin1String("SapWood")), 0);
    record->Location = a.value(QLatin1String("Location")).toString();
    record->Species = a.value(QLatin1String("Species")).toString();
    record->Waldkante = a.value(QLatin1String("Waldkante")).toString();
    record->FirstValidRing = ReadInt(a.value(QLatin1String("FirstValidRing")), 0);
    record->LastValidRing = ReadInt(a.value(QLatin1String("LastValidRing")), 0);
    record->UseValidRingsOnly = ReadBool(a.value(QLatin1String("UseValidRingsOnly")), false);
    record->Quality = ReadInt(a.value(QLatin1String("Quality")), 0);
    Record = Project.AddRecord(std::move(record));
    Receiver = TReceiver::Record;
}

/// A parent chain read from a file may run in a circle; every group on a circle is made
/// top-level there, so that walks up the tree always end.
void BreakParentCycles(TProject& project) {
    enum : char { Unvisited, OnPath, Done };
    QHash<const TGroup*, char> state;
    for (const auto& start : project.Groups) {
        std::vector<TGroup*> path;
        for (TGroup* group = start.get(); group && state.value(group, Unvisited) != Done;
             group = group->Parent) {
            if (state.value(group, Unvisited) == OnPath) {
                group->Parent = nullptr; // closes the circle: cut it here
                break;
            }
            state.insert(group, OnPath);
            path.push_back(group);
        }
        for (const TGroup* group : path) {
            state.insert(group, Done);
        }
    }
}

void TProjectReader::Finish() {
    if (Project.Groups.empty()) {
        auto group = std::make_unique<TGroup>();
        group->Name = QStringLiteral("ROVA5 project import");
        group->ParentIndex = -1;
        Project.AddGroup(std::move(group));
        Indices.ActiveGroup = 0;
    }
    for (const auto& group : Project.Groups) {
        group->Parent = Project.GroupAt(group->ParentIndex);
    }
    BreakParentCycles(Project);
    TGroup* firstGroup = Project.Groups.front().get();
    for (const auto& record : Project.Records) {
        TGroup* owner = Project.GroupAt(record->OwnerIndex);
        record->Owner = owner ? owner : firstGroup;
        record->Chrono = UpdateSignatures(*record);
        UpdateStatistics(*record);
        record->IsMeanValue = false;
    }
}

/// Reads the document into a fresh project so that a failed or aborted read leaves the
/// target untouched.
int ReadInto(TProject& staging, QIODevice& device, TProgressSink* progress,
             TProjectIndices& indices) {
    TSilentProgress silent;
    TProgressSink& sink = progress ? *progress : silent;
    sink.Start(0);
    int result = LoadNotProjectFile;
    try {
        TProjectReader reader(staging, sink);
        result = reader.Read(device);
        indices = reader.Indices;
    } catch (const std::exception&) {
        // Out of memory on a huge file, or a list refusing a value: not a readable project.
        result = LoadNotProjectFile;
    }
    sink.Finish();
    return result;
}

/// Mean values of every top-level group's tree, rebuilt without messages after loading. A
/// mean value that cannot be built is switched off, as after any other change.
void RebuildTopLevelMeans(TProject& project) {
    for (const auto& group : project.Groups) {
        if (group->Parent) {
            continue;
        }
        try {
            RebuildMeans(project, group.get(), true, MeanOptionsFromSettings());
        } catch (const ERangeError&) {
            // The build leaves that mean value empty; the loaded records are unaffected.
        }
    }
}

void TakeOver(TProject& project, TProject& staging, const TProjectIndices& indices) {
    project.Clear();
    project.Groups = std::move(staging.Groups);
    project.Records = std::move(staging.Records);
    project.Name = staging.Name;
    project.PersID = staging.PersID;
    project.Locked = staging.Locked;
    project.Password = staging.Password;
    project.CreationDate = staging.CreationDate;
    project.EditDate = staging.EditDate;
    project.Description = staging.Description;
    project.Settings = staging.Settings;
    project.Sample = project.RecordAt(indices.Sample);
    project.Reference = project.RecordAt(indices.Reference);
    TGroup* active = project.GroupAt(indices.ActiveGroup);
    project.ActiveGroup = active ? active : project.Groups.front().get();
    project.Modified = false;
    RebuildTopLevelMeans(project);
}

int ReadProjectWith(TProject& project, QIODevice& device, TProgressSink* progress) {
    TProject staging;
    staging.Settings = project.Settings; // a file without SETTINGS leaves them as they are
    TProjectIndices indices;
    const int result = ReadInto(staging, device, progress, indices);
    if (result == LoadOk) {
        TakeOver(project, staging, indices);
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------

int ParseRingData(QStringView text, TRecord& record) {
    record.ReserveRings(record.Length() + static_cast<int>(text.count(QLatin1Char('\n'))) + 1);
    int appended = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') &&
               text[end] != QLatin1Char('\r')) {
            ++end;
        }
        const QStringView line = text.mid(start, end - start);
        start = end + (end + 1 < text.size() && text[end] == QLatin1Char('\r') &&
                               text[end + 1] == QLatin1Char('\n')
                           ? 2
                           : 1);

        QStringView fields[6];
        qsizetype fieldStart = 0;
        int count = 0;
        for (; count < 5; ++count) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'), fieldStart);
            if (tab < 0) {
                break;
            }
            fields[count] = line.mid(fieldStart, tab - fieldStart);
            fieldStart = tab + 1;
        }
        fields[count] = line.mid(fieldStart);
        qint64 depth = 0;
        qint64 increasing = 0;
        double value = 0;
        double ratio = 0;
        double raw = 0;
        if (count < 4 || !R4Xml::ParseReal(fields[0], value) ||
            !R4Xml::ParseInteger(fields[1], depth) || !R4Xml::ParseInteger(fields[2], increasing) ||
            !R4Xml::ParseReal(fields[3], ratio) || !R4Xml::ParseReal(fields[4], raw)) {
            break;
        }
        depth = std::max<qint64>(depth, 1);
        // No series growing into a year is a count like any other: a chronology's pointer-year
        // signatures depend on it.
        increasing = std::max<qint64>(increasing, 0);
        if (!TRingList<double>::Permitted(value) || !TRingList<double>::Permitted(raw) ||
            !TRingList<double>::Permitted(ratio) || depth > TRingList<qint32>::MaxPermitted ||
            increasing > TRingList<qint32>::MaxPermitted) {
            break;
        }
        const QString info = count == 5 ? fields[5].toString() : QString();
        record.AppendRing(value, raw, info, static_cast<qint32>(depth),
                          static_cast<qint32>(increasing), ratio, 0);
        ++appended;
    }
    return appended;
}

void FormatRingData(const TRecord& record, QString& text) {
    constexpr qsizetype FixedLineMax = 3 * R4Xml::RealTextMax + 2 * 12 + 7;
    qsizetype room = record.Length() * FixedLineMax;
    if (record.RingInfos.HasAny()) {
        for (int i = 0; i < record.Length(); ++i) {
            room += record.RingInfos[i].size();
        }
    }
    text.resize(room); // keeps the capacity of the text reused from the previous record
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin;
    const char16_t decimalPoint = QLocale().decimalPoint().at(0).unicode();
    for (int i = 0; i < record.Length(); ++i) {
        out = R4Xml::WriteReal(out, record.Values[i], decimalPoint);
        *out++ = u'\t';
        out = WriteInteger(out, record.Depths[i]);
        *out++ = u'\t';
        out = WriteInteger(out, record.Increasing[i]);
        *out++ = u'\t';
        out = R4Xml::WriteReal(out, record.Ratios[i], decimalPoint);
        *out++ = u'\t';
        out = R4Xml::WriteReal(out, record.RawValues[i], decimalPoint);
        *out++ = u'\t';
        out = WriteRingInfo(out, record.RingInfos[i]);
        *out++ = u'\r';
        *out++ = u'\n';
    }
    text.truncate(out - begin);
}

bool WriteProject(TProject& project, QIODevice& device, TProgressSink* progress) {
    TSilentProgress silent;
    return WriteDocument(project, device, progress ? *progress : silent);
}

int SaveProjectFile(TProject& project, const QString& fileName, TProgressSink* progress) {
    return WriteProjectFile(project, fileName, progress, nullptr);
}

int SaveProject(TProject& project, const QString& fileName, TProgressSink* progress) {
    const TOpenFile* held = FindOpenFile(&project);
    const bool ownFile = held && SameFile(held->FileName, fileName);
    if (!ownFile && QFileInfo::exists(fileName) && !CanOpenExclusively(fileName)) {
        return 1; // open in another instance (or not a plain file): never replace it
    }
    int descriptor = -1;
    const int result = WriteProjectFile(project, fileName, progress, &descriptor);
    if (result == 0) {
        AdoptLock(&project, fileName, descriptor);
        project.FileName = fileName;
    }
    return result;
}

int LoadProject(TProject& project, const QString& fileName, TProgressSink* progress) {
    // The lock is taken before reading and held throughout, so nobody changes the file
    // between the check and the read.
    const int descriptor = OpenLocked(fileName);
    if (descriptor < 0) {
        return LoadNotExclusive;
    }
    int result = LoadNotProjectFile;
    {
        QFile file;
        if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            result = ReadProjectWith(project, file, progress);
        }
    }
    if (result != LoadOk) {
        ::close(descriptor);
        return result;
    }
    AdoptLock(&project, fileName, descriptor);
    project.FileName = fileName;
    return LoadOk;
}

int ReadProject(TProject& project, QIODevice& device, TProgressSink* progress) {
    return ReadProjectWith(project, device, progress);
}
