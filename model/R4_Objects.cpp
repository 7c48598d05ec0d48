#include "model/R4_Objects.h"

#include "model/R4_OpenFile.h"
#include "model/R4_Settings.h"
#include "model/R4_Years.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <pwd.h>
#include <sodium.h>
#include <unistd.h>

namespace {

constexpr int ColorDefaultRecord = 9;
constexpr int ColorReference = 7;
constexpr int ColorSample = 8;
constexpr int ColorSelection = 10;
constexpr int ColorMeanValue = 11;

TColor ProgramColor(int slot) {
    return Settings().Colors[static_cast<size_t>(slot)];
}

bool HeaderLineMatches(const QString& line, const QString& name) {
    return line.size() > name.size() && line.at(name.size()) == QLatin1Char('=') &&
           line.startsWith(name, Qt::CaseInsensitive);
}

struct TProjectRegistry {
    std::vector<std::unique_ptr<TProject>> Open;
    TProject* Current = nullptr;
};

TProjectRegistry& Projects() {
    static TProjectRegistry registry;
    return registry;
}

template <typename T> void EraseOwned(std::vector<std::unique_ptr<T>>& list, const T* item) {
    auto found = std::find_if(list.begin(), list.end(), [item](const std::unique_ptr<T>& entry) {
        return entry.get() == item;
    });
    if (found != list.end()) {
        list.erase(found);
    }
}

template <typename T> int IndexOfOwned(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

TDendroObject::~TDendroObject() = default;

// ---------------------------------------------------------------------------------------------
// Records

TRecord::TRecord() : Color(ProgramColor(ColorDefaultRecord)) {}

TRecord::~TRecord() {
    if (ModelHooks().ObjectDestroyed) {
        ModelHooks().ObjectDestroyed(this);
    }
}

TYear TRecord::GetYear(int year) const {
    TYear result;
    const int index = YearIndex(year);
    if (index < 0) {
        return result;
    }
    result.Value = Values[index];
    result.Depth = Depths[index];
    result.Increasing = Increasing[index];
    result.Ratio = Ratios[index];
    result.Info = RingInfos[index];
    result.Index = index;
    result.Outside = false;
    return result;
}

int TRecord::YearIndex(int year) const {
    const long long index = static_cast<long long>(year) - Offset;
    return index >= 0 && index < Length() ? static_cast<int>(index) : -1;
}

namespace {
void CheckRing(double value, double rawValue, qint32 depth, qint32 increasing, double ratio,
               qint32 signature) {
    if (!TRingList<double>::Permitted(value) || !TRingList<double>::Permitted(rawValue) ||
        !TRingList<qint32>::Permitted(depth) || !TRingList<qint32>::Permitted(increasing) ||
        !TRingList<double>::Permitted(ratio) || !TRingList<qint32>::Permitted(signature)) {
        throw ERangeError("ring value outside 0..100000");
    }
}
} // namespace

void TRecord::AppendRing(double value, double rawValue, const QString& info, qint32 depth,
                         qint32 increasing, double ratio, qint32 signature) {
    // Readers append every ring of a file here, so the lists grow at their ends directly.
    CheckRing(value, rawValue, depth, increasing, ratio, signature);
    Values.Append(value);
    RawValues.Append(rawValue);
    RingInfos.Insert(RingInfos.size(), info);
    Depths.Append(depth);
    Increasing.Append(increasing);
    Ratios.Append(ratio);
    Signatures.Append(signature);
}

void TRecord::InsertRing(int index, double value, double rawValue, const QString& info,
                         qint32 depth, qint32 increasing, double ratio, qint32 signature) {
    if (index < 0 || index > Length()) {
        throw std::out_of_range("ring index outside the record");
    }
    CheckRing(value, rawValue, depth, increasing, ratio, signature);
    Values.Insert(index, value);
    RawValues.Insert(index, rawValue);
    RingInfos.Insert(index, info);
    Depths.Insert(index, depth);
    Increasing.Insert(index, increasing);
    Ratios.Insert(index, ratio);
    Signatures.Insert(index, signature);
}

void TRecord::DeleteRing(int index) {
    if (index < 0 || index >= Length()) {
        throw std::out_of_range("ring index outside the record");
    }
    Values.Delete(index);
    RawValues.Delete(index);
    RingInfos.Delete(index);
    Depths.Delete(index);
    Increasing.Delete(index);
    Ratios.Delete(index);
    Signatures.Delete(index);
}

void TRecord::ReserveRings(int count) {
    Values.Reserve(count);
    RawValues.Reserve(count);
    RingInfos.Reserve(count);
    Depths.Reserve(count);
    Increasing.Reserve(count);
    Ratios.Reserve(count);
    Signatures.Reserve(count);
}

void TRecord::ClearRings() {
    Values.Clear();
    RawValues.Clear();
    RingInfos.Clear();
    Depths.Clear();
    Increasing.Clear();
    Ratios.Clear();
    Signatures.Clear();
}

void TRecord::ResetMeanValue() {
    ClearRings();
    Keycode.clear();
}

void CopyRings(const TRecord& source, TRecord& target) {
    if (&source == &target) {
        return;
    }
    target.ClearRings();
    target.ReserveRings(source.Length());
    for (int i = 0; i < source.Length(); ++i) {
        target.AppendRing(source.Values[i], source.RawValues[i], source.RingInfos[i],
                          source.Depths[i], source.Increasing[i], source.Ratios[i],
                          source.Signatures[i]);
    }
}

void CopyProperties(const TRecord& source, TRecord& target) {
    target.Keycode = source.Keycode;
    target.Species = source.Species;
    target.Location = source.Location;
    target.Pith = source.Pith;
    target.SapWood = source.SapWood;
    target.Offset = source.Offset;
    target.Chrono = source.Chrono;
    target.Locked = source.Locked;
    target.Waldkante = source.Waldkante;
    target.FirstValidRing = source.FirstValidRing;
    target.LastValidRing = source.LastValidRing;
    target.UseValidRingsOnly = source.UseValidRingsOnly;
    target.Header = source.Header;
    target.Quality = source.Quality;
}

bool CopyRecord(const TRecord* source, TRecord* target) {
    if (!source || !target) {
        return false;
    }
    CopyRings(*source, *target);
    CopyProperties(*source, *target);
    return true;
}

TValueStatistics ValueStatistics(const TRecord& record) {
    TValueStatistics result;
    const int length = record.Length();
    if (length == 0) {
        return result;
    }
    double sum = 0;
    for (double value : record.Values) {
        result.MinValue = std::min(result.MinValue, value);
        result.MaxValue = std::max(result.MaxValue, value);
        sum += value;
    }
    result.Mean = sum / length;
    double squares = 0;
    for (double value : record.Values) {
        squares += (value - result.Mean) * (value - result.Mean);
    }
    result.StdDev = std::sqrt(squares / length);
    return result;
}

void UpdateStatistics(TRecord& record) {
    const TValueStatistics statistics = ValueStatistics(record);
    record.Mean = statistics.Mean;
    record.StdDev = statistics.StdDev;
    record.MinValue = statistics.MinValue;
    record.MaxValue = statistics.MaxValue;
}

bool UpdateSignatures(TRecord& record) {
    return UpdateSignatures(record, Settings().StatisticsWeiserMinBel);
}

bool UpdateSignatures(TRecord& record, int minDepth) {
    bool chrono = false;
    for (int i = 0; i < record.Length(); ++i) {
        const qint32 depth = record.Depths[i];
        const qint32 increasing = record.Increasing[i];
        chrono = chrono || depth > 1;
        qint32 signature = 0;
        if (depth >= minDepth && depth > 0) {
            const qint32 minority =
                static_cast<double>(increasing) / depth > 0.5 ? depth - increasing : increasing;
            signature = static_cast<qint32>(
                std::nearbyint(static_cast<double>(depth - minority) * 100.0 / depth));
        }
        record.Signatures.Set(i, std::clamp(signature, 0, 100));
    }
    return chrono;
}

TColor RecordColor(const TRecord& record) {
    if (!Settings().ColorDrawing) {
        return 0;
    }
    TColor color = record.Color;
    if (record.Owner && record.Owner->UseColor) {
        color = record.Owner->Color;
    }
    if (record.IsMeanValue) {
        color = ProgramColor(ColorMeanValue);
    }
    if (record.Selected || IsSelectedInTree(record.Owner)) {
        color = ProgramColor(ColorSelection);
    }
    const TProject* project = CurrentProject();
    if (project && project->Sample == &record) {
        color = ProgramColor(ColorSample);
    }
    if (project && project->Reference == &record) {
        color = ProgramColor(ColorReference);
    }
    return color;
}

QString GetHeaderValue(const QString& name, QStringList& header, bool remove) {
    QString result;
    bool found = false;
    for (qsizetype i = 0; i < header.size();) {
        if (!HeaderLineMatches(header.at(i), name)) {
            ++i;
            continue;
        }
        if (!found) {
            result = header.at(i).mid(name.size() + 1).toUpper();
            found = true;
        }
        if (remove) {
            header.removeAt(i);
        } else {
            ++i;
        }
    }
    return result;
}

QString GetHeaderValue(const QString& name, const QStringList& header) {
    QStringList copy = header;
    return GetHeaderValue(name, copy, false);
}

void SetHeaderValue(QStringList& header, const QString& name, const QString& value) {
    for (qsizetype i = header.size() - 1; i >= 0; --i) {
        if (HeaderLineMatches(header.at(i), name)) {
            if (value.isEmpty()) {
                header.removeAt(i);
            } else {
                header[i] = name + QLatin1Char('=') + value;
            }
            return;
        }
    }
    header.append(name + QLatin1Char('=') + value);
}

// ---------------------------------------------------------------------------------------------
// Groups

TGroup::TGroup() : Color(ProgramColor(ColorDefaultRecord)), MeanValue(std::make_unique<TRecord>()) {
    MeanValue->Owner = this;
    MeanValue->IsMeanValue = true;
}

TGroup::~TGroup() {
    MeanValue.reset();
    if (ModelHooks().ObjectDestroyed) {
        ModelHooks().ObjectDestroyed(this);
    }
}

bool CopyGroupProperties(const TGroup* source, TGroup* target) {
    if (!source || !target) {
        return false;
    }
    target->Name = source->Name;
    target->Visible = source->Visible;
    target->Fixed = source->Fixed;
    target->Locked = source->Locked;
    target->Expanded = source->Expanded;
    target->Color = source->Color;
    target->UseColor = source->UseColor;
    target->Description = source->Description;
    target->IsChrono = source->IsChrono;
    target->Differences = source->Differences;
    target->MVKeycode = source->MVKeycode;
    target->Quality = source->Quality;
    target->Changed = true;
    target->HasMeanValue = false;
    target->Checked = false;
    return true;
}

TGroup* RootGroup(const TRecord* record) {
    return record ? RootGroup(record->Owner) : nullptr;
}

TGroup* RootGroup(TGroup* group) {
    // A parent chain read from a file can be circular; stop after as many steps as could exist.
    for (int steps = 0; group && group->Parent && steps < 1000000; ++steps) {
        group = group->Parent;
    }
    return group;
}

bool IsDescendantOf(const TGroup* group, const TGroup* ancestor) {
    if (!group || !ancestor) {
        return false;
    }
    int steps = 0;
    for (const TGroup* parent = group->Parent; parent && steps < 1000000;
         parent = parent->Parent, ++steps) {
        if (parent == ancestor) {
            return true;
        }
    }
    return false;
}

namespace {
template <typename Flag> bool AnyInTree(const TGroup* group, Flag flag) {
    int steps = 0;
    for (; group && steps < 1000000; group = group->Parent, ++steps) {
        if (flag(*group)) {
            return true;
        }
    }
    return false;
}
} // namespace

bool IsSelectedInTree(const TGroup* group) {
    return AnyInTree(group, [](const TGroup& g) { return g.Selected; });
}

bool IsMeanOnlyInTree(const TGroup* group) {
    return AnyInTree(group, [](const TGroup& g) { return g.ShowMeanOnly; });
}

std::unique_ptr<TGroup> NewGroup(const TProject& project) {
    auto group = std::make_unique<TGroup>();
    group->Name = project.UniqueGroupName(QStringLiteral("New group"));
    return group;
}

// ---------------------------------------------------------------------------------------------
// Projects

TProject::TProject() {
    Settings.BarGraphMaximized = true;
    Settings.YTGraphMaximized = true;
    Settings.ExtGraphMaximized = true;
}

TProject::~TProject() {
    ReleaseLock(this);
    Clear();
}

TGroup* TProject::AddGroup(std::unique_ptr<TGroup> group) {
    Groups.push_back(std::move(group));
    return Groups.back().get();
}

TRecord* TProject::AddRecord(std::unique_ptr<TRecord> record) {
    Records.push_back(std::move(record));
    return Records.back().get();
}

int TProject::IndexOfGroup(const TGroup* group) const {
    return IndexOfOwned(Groups, group);
}

int TProject::IndexOfRecord(const TRecord* record) const {
    return IndexOfOwned(Records, record);
}

TGroup* TProject::GroupAt(int index) const {
    return index >= 0 && index < static_cast<int>(Groups.size())
               ? Groups[static_cast<size_t>(index)].get()
               : nullptr;
}

TRecord* TProject::RecordAt(int index) const {
    return index >= 0 && index < static_cast<int>(Records.size())
               ? Records[static_cast<size_t>(index)].get()
               : nullptr;
}

QString TProject::UniqueGroupName(const QString& base) const {
    for (int n = 0;; ++n) {
        const QString name = base + QLatin1Char(' ') + QString::number(n);
        if (!GroupNameExists(name)) {
            return name;
        }
    }
}

bool TProject::GroupNameExists(const QString& name) const {
    return std::any_of(Groups.begin(), Groups.end(), [&name](const std::unique_ptr<TGroup>& group) {
        return group->Name == name;
    });
}

bool TProject::KeycodeExists(const QString& keycode) const {
    return std::any_of(
        Records.begin(), Records.end(),
        [&keycode](const std::unique_ptr<TRecord>& record) { return record->Keycode == keycode; });
}

void TProject::DeleteRecord(TRecord* record) {
    if (!record) {
        return;
    }
    if (Sample == record) {
        ResetSample();
    }
    if (Reference == record) {
        ResetReference();
    }
    EraseOwned(Records, static_cast<const TRecord*>(record));
}

void TProject::DeleteGroup(TGroup* group) {
    if (!group) {
        return;
    }
    for (int i = static_cast<int>(Records.size()) - 1; i >= 0; --i) {
        if (Records[static_cast<size_t>(i)]->Owner == group) {
            DeleteRecord(Records[static_cast<size_t>(i)].get());
        }
    }
    // The group's mean value goes with it, and so does any role it holds.
    const TRecord* meanValue = group->MeanValue.get();
    if (meanValue && Sample == meanValue) {
        ResetSample();
    }
    if (meanValue && Reference == meanValue) {
        ResetReference();
    }
    if (ActiveGroup == group) {
        ActiveGroup = nullptr;
    }
    // Children of a deleted group become top-level rather than pointing at freed memory.
    for (const auto& other : Groups) {
        if (other->Parent == group) {
            other->Parent = nullptr;
        }
    }
    EraseOwned(Groups, static_cast<const TGroup*>(group));
}

void TProject::DeleteGroupTree(TGroup* group) {
    if (!group) {
        return;
    }
    if (Groups.size() > 1) {
        for (const auto& other : Groups) {
            other->Selected = IsDescendantOf(other.get(), group);
        }
        for (int i = static_cast<int>(Groups.size()) - 1; i >= 0; --i) {
            TGroup* candidate = Groups[static_cast<size_t>(i)].get();
            if (candidate->Selected && candidate != group) {
                DeleteGroup(candidate);
            }
        }
    }
    DeleteGroup(group);
}

void TProject::Clear() {
    Reference = nullptr;
    Sample = nullptr;
    ActiveGroup = nullptr;
    Records.clear();
    Groups.clear();
}

void TProject::ResetSample() {
    Sample = nullptr;
    if (ModelHooks().RolesCleared) {
        ModelHooks().RolesCleared(this);
    }
}

void TProject::ResetReference() {
    Reference = nullptr;
    if (ModelHooks().RolesCleared) {
        ModelHooks().RolesCleared(this);
    }
}

int TProject::CountRecords(const TGroup* group) const {
    return static_cast<int>(
        std::count_if(Records.begin(), Records.end(),
                      [group](const auto& record) { return record->Owner == group; }));
}

int TProject::CountMembers(const TGroup* group) const {
    int members =
        static_cast<int>(std::count_if(Records.begin(), Records.end(), [group](const auto& record) {
            return record->Owner == group && record->Checked;
        }));
    members +=
        static_cast<int>(std::count_if(Groups.begin(), Groups.end(), [group](const auto& child) {
            return child->Parent == group && child->Checked && child->HasMeanValue;
        }));
    return members;
}

void TProject::SetCheckedAll(const TGroup* group, bool value) {
    for (const auto& record : Records) {
        if (record->Owner == group) {
            record->Checked = value;
        }
    }
}

void TProject::ClearSelection(const TGroup* group) {
    for (const auto& record : Records) {
        if (!group || record->Owner == group) {
            record->Selected = false;
        }
    }
    if (group) {
        return;
    }
    for (const auto& each : Groups) {
        each->Selected = false;
        each->MeanValue->Selected = false;
    }
}

int TProject::CountSelectedRecords(const TGroup* group) const {
    return static_cast<int>(
        std::count_if(Records.begin(), Records.end(), [group](const auto& record) {
            return record->Selected && (!group || record->Owner == group);
        }));
}

int TProject::CountSelectedGroups() const {
    return static_cast<int>(std::count_if(Groups.begin(), Groups.end(),
                                          [](const auto& group) { return group->Selected; }));
}

int TProject::CollectSelected(std::vector<TRecord*>* list, bool all) const {
    if (!list) {
        return -1;
    }
    list->clear();
    for (const auto& group : Groups) {
        for (const auto& record : Records) {
            if (record->Owner == group.get() && (all || record->Selected)) {
                list->push_back(record.get());
            }
        }
        if (group->HasMeanValue && (all || group->MeanValue->Selected || group->Selected)) {
            list->push_back(group->MeanValue.get());
        }
    }
    return static_cast<int>(list->size());
}

// ---------------------------------------------------------------------------------------------
// Years

int DisplayYear(int internalYear) {
    return DisplayYear(internalYear, Settings().UseYearZero);
}

int InternalYear(int displayedYear) {
    return InternalYear(displayedYear, Settings().UseYearZero);
}

// ---------------------------------------------------------------------------------------------
// Open projects

std::vector<std::unique_ptr<TProject>>& OpenProjects() {
    return Projects().Open;
}

TProject* CurrentProject() {
    return Projects().Current;
}

namespace {

bool IsOpenProject(const TProject* project) {
    const auto& open = Projects().Open;
    return std::any_of(open.begin(), open.end(),
                       [project](const auto& one) { return one.get() == project; });
}

/// The program's display and statistics settings belong to the current project: the project
/// that stops being current keeps them in its record, the one that becomes current brings its
/// record to the program.
void MakeCurrent(TProject* project) {
    TProject*& current = Projects().Current;
    if (current == project) {
        return;
    }
    if (current && IsOpenProject(current)) {
        ProgramSettingsToProject(Settings(), current->Settings);
    }
    current = project;
    if (project) {
        ProjectSettingsToProgram(project->Settings, Settings());
    }
}

} // namespace

void SetCurrentProject(TProject* project) {
    MakeCurrent(project);
}

QString UniqueProjectName(const QString& base, bool numberOnlyIfTaken) {
    const auto taken = [](const QString& name) {
        const auto& open = Projects().Open;
        return std::any_of(open.begin(), open.end(),
                           [&name](const auto& project) { return project->Name == name; });
    };
    if (numberOnlyIfTaken && !taken(base)) {
        return base;
    }
    for (int n = 0;; ++n) {
        const QString name = base + QLatin1Char(' ') + QString::number(n);
        if (!taken(name)) {
            return name;
        }
    }
}

namespace {
std::unique_ptr<TProject> CreateProject() {
    auto project = std::make_unique<TProject>();
    project->PersID = CurrentUserName();
    project->CreationDate = ShortDateText();
    project->EditDate = project->CreationDate;
    project->Name = UniqueProjectName(QStringLiteral("New project"), false);
    project->ActiveGroup = project->AddGroup(NewGroup(*project));
    return project;
}
} // namespace

TProject* NewProject() {
    if (ModelHooks().ProjectCreating) {
        ModelHooks().ProjectCreating();
    }
    auto project = CreateProject();
    project->FileName = NotSavedFileName();
    // A new project starts with the program's settings.
    ProgramSettingsToProject(Settings(), project->Settings);
    Projects().Open.push_back(std::move(project));
    MakeCurrent(Projects().Open.back().get());
    return Projects().Current;
}

void StartModel() {
    ScratchRecord();
    if (Projects().Open.empty()) {
        NewProject();
    }
}

void CloseProject(TProject* project) {
    auto& registry = Projects();
    const int index = IndexOfOwned(registry.Open, static_cast<const TProject*>(project));
    if (index < 0) {
        return;
    }
    auto owned = std::move(registry.Open[static_cast<size_t>(index)]);
    registry.Open.erase(registry.Open.begin() + index);
    if (registry.Current == project) {
        // The closed project is no longer open: it takes nothing back from the program.
        MakeCurrent(registry.Open.empty() ? nullptr : registry.Open.front().get());
    }
}

TRecord& ScratchRecord() {
    static auto* scratch = new TRecord; // lives to the end of the process
    return *scratch;
}

QString DashSeparator() {
    return QString(80, QLatin1Char('-'));
}

QString StarSeparator() {
    return QString(80, QLatin1Char('*'));
}

TModelHooks& ModelHooks() {
    // Never destroyed: records and groups destroyed at exit still reach it.
    static auto* hooks = new TModelHooks;
    return *hooks;
}

// ---------------------------------------------------------------------------------------------
// Shared operations

QString CurrentUserName() {
    const passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_name) {
        return QString();
    }
    return QString::fromLocal8Bit(entry->pw_name).left(253);
}

QString ShortDateText() {
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString NotSavedFileName() {
    return QStringLiteral("Not saved");
}

bool HasFileName(const TProject& project) {
    return !project.FileName.isEmpty() && project.FileName != NotSavedFileName();
}

// ---------------------------------------------------------------------------------------------
// Passwords

namespace {
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A stored password read from a file names its own cost ("$argon2id$v=19$m=65536,t=2,p=1$...");
// a hostile file must not make a password check allocate or compute without bound.
bool CostIsBounded(const QString& stored) {
    const QStringList fields = stored.split(QLatin1Char('$'));
    if (fields.size() < 4) {
        return false;
    }
    unsigned long long memoryKiB = 0;
    unsigned long long passes = 0;
    for (const QString& parameter : fields.at(3).split(QLatin1Char(','))) {
        if (parameter.startsWith(QLatin1String("m="))) {
            memoryKiB = parameter.mid(2).toULongLong();
        } else if (parameter.startsWith(QLatin1String("t="))) {
            passes = parameter.mid(2).toULongLong();
        }
    }
    return memoryKiB > 0 && memoryKiB <= crypto_pwhash_MEMLIMIT_SENSITIVE / 1024 && passes > 0 &&
           passes <= crypto_pwhash_OPSLIMIT_SENSITIVE;
}
} // namespace

bool IsStoredPasswordForm(const QString& password) {
    return password.startsWith(QLatin1String("$argon2id$"));
}

bool SetPassword(TProject& project, const QString& text) {
    if (text.isEmpty()) {
        project.Password.clear();
        return true;
    }
    if (!SodiumReady()) {
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hashed, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return false;
    }
    project.Password = QString::fromLatin1(hashed);
    return true;
}

bool PasswordMatches(const TProject& project, const QString& text) {
    if (!IsStoredPasswordForm(project.Password)) {
        return text == project.Password;
    }
    if (!SodiumReady() || !CostIsBounded(project.Password)) {
        return false;
    }
    const QByteArray stored = project.Password.toLatin1();
    const QByteArray utf8 = text.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}
