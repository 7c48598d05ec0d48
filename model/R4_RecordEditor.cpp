#include "model/R4_RecordEditor.h"

#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/R4_Vocabulary.h"
#include "platform/R4_Dialogs.h"

#include <QLocale>

namespace {

// Texts by number.
constexpr int TextDiscardChanges = 7008;
constexpr int TextDeleteRings = 7024;
constexpr int TextDeleteRingsEnd = 7025;
constexpr int TextDeleteRing = 7026;
constexpr int TextAddWidths = 7027;
constexpr int TextLast = 7028;
constexpr int TextNext = 7029;
constexpr int TextDeleteCompletely = 7030;
constexpr int TextRingInserted = 7035;

constexpr int MinRingsForSapwoodRule = 5;

const std::array<QString, RequiredFieldCount>& RequiredNames() {
    static const std::array<QString, RequiredFieldCount> names{
        QStringLiteral("Keycode"),   QStringLiteral("Location"), QStringLiteral("Species"),
        QStringLiteral("WaldKante"), QStringLiteral("Pith"),     QStringLiteral("Sapwood")};
    return names;
}

QString PithText(bool pith) {
    return pith ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

/// Takes the value of the first header line "name=..." (name case-insensitive) and removes
/// every such line. Unlike GetHeaderValue the value keeps its case: the editor writes it back
/// as the user left it.
QString TakeHeaderLine(const QString& name, QStringList& header) {
    QString value;
    bool found = false;
    for (qsizetype i = 0; i < header.size();) {
        const QString& line = header.at(i);
        const bool matches = line.size() > name.size() && line.at(name.size()) == u'=' &&
                             line.startsWith(name, Qt::CaseInsensitive);
        if (!matches) {
            ++i;
            continue;
        }
        if (!found) {
            value = line.mid(name.size() + 1);
            found = true;
        }
        header.removeAt(i);
    }
    return value;
}

int ParseCount(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 1;
}

QString RefusedRowText(int row, const QString& cell) {
    return QStringLiteral("Ring ") + QString::number(row + 1) + QStringLiteral(": \"") + cell +
           QStringLiteral("\" is not a value between 0 and 100000. Nothing was applied.");
}

} // namespace

std::optional<double> ParseRingReal(const QString& text) {
    QString normal = text.trimmed();
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(normal, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

QString RingRealText(double value) {
    return QLocale().toString(value, 'g', 12);
}

QString NumberFieldText(const QString& text) {
    return QLocale().toString(ParseRingReal(text).value_or(0), 'f', 2);
}

QPoint PlaceOnScreen(QPoint topLeft, QSize screen) {
    const auto onScreen = [](int place, int size) {
        return place <= 0 || place > size ? 1 : place;
    };
    return {onScreen(topLeft.x(), screen.width()), onScreen(topLeft.y(), screen.height())};
}

std::vector<TEditorKeyField> ListedKeyFields() {
    std::vector<TEditorKeyField> fields;
    for (const THeaderProperty& property : HeaderProperties()) {
        const TPropertyKind kind = property.Type == HeaderTypeNumber    ? TPropertyKind::Number
                                   : property.Type == HeaderTypeBoolean ? TPropertyKind::Choice
                                                                        : TPropertyKind::Text;
        fields.push_back({property.Name, kind});
    }
    return fields;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TRecordEditor::Open(TRecord* working, TRecord* target, int mode,
                         const std::vector<TEditorKeyField>& keyFields) {
    WorkingRecord = working;
    TargetRecord = target;
    Mode = mode;
    KeyFields = keyFields;
    LastRefusal.clear();
    Backup = std::make_unique<TRecord>();
    if (mode == ModeHeaderDefinitions || !working || !target) {
        return;
    }
    CopyRecord(target, Backup.get());
    BackupOffset = target->Offset;
    FillRows();
    FillProperties();
}

void TRecordEditor::Close() {
    if (TargetRecord) {
        TargetRecord->EditSelFirst = -1;
        TargetRecord->EditSelLast = -1;
    }
    RequiredRows.clear();
    KeyFieldRows.clear();
    Rows.clear();
    Backup.reset();
    WorkingRecord = nullptr;
    TargetRecord = nullptr;
}

void TRecordEditor::Abandon() {
    WorkingRecord = nullptr;
    TargetRecord = nullptr;
    Mode = ModeCancelled;
    Close();
}

void TRecordEditor::FillRows() {
    const TRecord& record = *WorkingRecord;
    Rows.assign(static_cast<size_t>(record.Length()), TRingRow{});
    for (int i = 0; i < record.Length(); ++i) {
        TRingRow& row = Rows[static_cast<size_t>(i)];
        row[ColumnValue] = RingRealText(record.Values[i]);
        row[ColumnRatio] = RingRealText(record.Ratios[i]);
        row[ColumnDepth] = QString::number(record.Depths[i]);
        row[ColumnIncreasing] = QString::number(record.Increasing[i]);
        row[ColumnInfo] = record.RingInfos[i];
        row[ColumnSignature] = QString::number(record.Signatures[i]);
        row[ColumnRawValue] = RingRealText(record.RawValues[i]);
    }
}

void TRecordEditor::FillProperties() {
    TRecord& record = *WorkingRecord;
    QualityIndex = record.Quality;
    const std::array<QString, RequiredFieldCount> values{
        record.Keycode,   record.Location,       record.Species,
        record.Waldkante, PithText(record.Pith), QString::number(record.SapWood)};
    RequiredRows.clear();
    for (int i = 0; i < RequiredFieldCount; ++i) {
        const bool sapwood = i == static_cast<int>(TRequiredField::Sapwood);
        RequiredRows.push_back({RequiredNames()[static_cast<size_t>(i)],
                                values[static_cast<size_t>(i)],
                                sapwood ? TPropertyKind::Text : TPropertyKind::Choice});
    }
    FreeHeader = record.Header;
    KeyFieldRows.clear();
    for (const TEditorKeyField& field : KeyFields) {
        KeyFieldRows.push_back({field.Name, TakeHeaderLine(field.Name, FreeHeader), field.Kind});
    }
}

// ---------------------------------------------------------------------------------------------
// Properties and cells

bool TRecordEditor::CanAccept() const {
    return Mode == ModeHeaderDefinitions || (WorkingRecord && !WorkingRecord->Keycode.isEmpty());
}

void TRecordEditor::SetRequired(TRequiredField field, const QString& text) {
    TRecord& record = *WorkingRecord;
    switch (field) {
    case TRequiredField::Keycode:
        record.Keycode = text;
        break;
    case TRequiredField::Location:
        record.Location = text;
        break;
    case TRequiredField::Species:
        record.Species = text;
        break;
    case TRequiredField::WaldKante:
        record.Waldkante = text;
        break;
    case TRequiredField::Pith:
        record.Pith = text.toUpper() == QLatin1String("TRUE") || text == QLatin1String("1");
        break;
    case TRequiredField::Sapwood: {
        bool ok = false;
        int sapwood = text.trimmed().toInt(&ok);
        if (!ok || (record.Length() >= MinRingsForSapwoodRule &&
                    sapwood > record.Length() - MinRingsForSapwoodRule)) {
            sapwood = 0;
        }
        record.SapWood = sapwood;
        break;
    }
    }
    RequiredRows[static_cast<size_t>(field)].Value =
        field == TRequiredField::Pith      ? PithText(record.Pith)
        : field == TRequiredField::Sapwood ? QString::number(record.SapWood)
                                           : text;
    ApplyIfAuto();
}

void TRecordEditor::SetKeyField(int row, const QString& text) {
    TPropertyRow& property = KeyFieldRows.at(static_cast<size_t>(row));
    property.Value = text;
    if (property.Kind == TPropertyKind::Number) {
        property.Value = NumberFieldText(text);
    }
    ApplyIfAuto();
}

void TRecordEditor::SetCell(int row, int column, const QString& text) {
    if (column == ColumnSignature) {
        return; // computed, never edited
    }
    Rows.at(static_cast<size_t>(row))[static_cast<size_t>(column)] = text;
    ApplyIfAuto();
}

// ---------------------------------------------------------------------------------------------
// Apply, Restore, Cancel, OK

bool TRecordEditor::ReadRings(TRecord& into, QString* error) const {
    into.ClearRings();
    into.ReserveRings(static_cast<int>(Rows.size()));
    for (size_t i = 0; i < Rows.size(); ++i) {
        const TRingRow& row = Rows[i];
        if (row[ColumnValue].trimmed().isEmpty()) {
            break; // an empty value cell ends the rings
        }
        const std::optional<double> value = ParseRingReal(row[ColumnValue]);
        if (!value) {
            *error = RefusedRowText(static_cast<int>(i), row[ColumnValue]);
            return false;
        }
        try {
            into.AppendRing(*value, ParseRingReal(row[ColumnRawValue]).value_or(*value),
                            row[ColumnInfo], ParseCount(row[ColumnDepth]),
                            ParseCount(row[ColumnIncreasing]),
                            ParseRingReal(row[ColumnRatio]).value_or(0), 0);
        } catch (const ERangeError&) {
            *error = RefusedRowText(static_cast<int>(i), row[ColumnValue]);
            return false;
        }
    }
    return true;
}

void TRecordEditor::ApplyDefinitions() {
    if (Mode == ModeHeaderDefinitions || !WorkingRecord) {
        return;
    }
    TRecord& working = *WorkingRecord;
    working.Quality = QualityIndex;
    working.Header = FreeHeader;
    for (const TPropertyRow& row : KeyFieldRows) {
        if (!row.Value.isEmpty() && !HeaderDefinitionExists(row.Name)) {
            working.Header.append(row.Name + QLatin1Char('=') + row.Value);
        }
    }
    ApplyHeaderDefinitions(working);
    FillProperties();
    ApplyIfAuto();
}

bool TRecordEditor::Apply(bool automatic) {
    if (Mode == ModeHeaderDefinitions || !WorkingRecord) {
        return true;
    }
    TRecord rings;
    QString error;
    if (!ReadRings(rings, &error)) {
        // Every edit applies again; the same refusal is told once, not after each edit.
        if (!automatic || error != LastRefusal) {
            ShowMessage(error);
        }
        LastRefusal = error;
        return false;
    }
    LastRefusal.clear();
    TRecord& working = *WorkingRecord;
    working.Quality = QualityIndex;
    working.Header = FreeHeader;
    // Every key-field of the list is written, an empty one as "name=", so that it stays
    // visible in the header.
    for (const TPropertyRow& row : KeyFieldRows) {
        working.Header.append(row.Name + QLatin1Char('=') + row.Value);
    }
    CopyRings(rings, working);
    UpdateSignatures(working);
    if (TargetRecord != WorkingRecord) {
        CopyRecord(WorkingRecord, TargetRecord);
        TargetRecord->Offset = working.Offset;
    }
    return true;
}

bool TRecordEditor::ApplyIfAuto() {
    return AutoApply && Apply(true);
}

void TRecordEditor::Restore() {
    if (Mode == ModeHeaderDefinitions || !Backup || !WorkingRecord) {
        return;
    }
    // The backup goes into both records directly, so nothing passes through cell texts.
    for (TRecord* record : {WorkingRecord, TargetRecord}) {
        CopyRecord(Backup.get(), record);
        record->Offset = BackupOffset;
    }
    UpdateStatistics(*TargetRecord);
    FillRows();
    FillProperties();
}

bool TRecordEditor::AskRestore() {
    if (AskYesNo(LoadText(TextDiscardChanges)) != TAnswer::Yes) {
        return false;
    }
    Restore();
    return true;
}

void TRecordEditor::Cancel() {
    if (Mode != ModeHeaderDefinitions) {
        Restore();
    }
    Mode = ModeCancelled;
}

bool TRecordEditor::Accept() {
    if (Mode == ModeHeaderDefinitions) {
        return true;
    }
    if (!Apply()) {
        return false;
    }
    UpdateStatistics(*TargetRecord);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rings

void TRecordEditor::InsertRing(int row) {
    row = std::clamp(row, 0, static_cast<int>(Rows.size()));
    const QString missing = RingRealText(Settings().MissingRingValue);
    TRingRow inserted;
    inserted[ColumnValue] = missing;
    inserted[ColumnRatio] = RingRealText(0);
    inserted[ColumnDepth] = QStringLiteral("1");
    inserted[ColumnIncreasing] = QStringLiteral("1");
    inserted[ColumnInfo] = LoadText(TextRingInserted);
    inserted[ColumnSignature] = QStringLiteral("0");
    inserted[ColumnRawValue] = missing;
    Rows.insert(Rows.begin() + row, inserted);
    WorkingRecord->Offset -= 1;
    ApplyIfAuto();
}

int TRecordEditor::LastRingRow() const {
    for (int i = static_cast<int>(Rows.size()) - 1; i >= 0; --i) {
        if (ParseRingReal(Rows[static_cast<size_t>(i)][ColumnValue])) {
            return i;
        }
    }
    return -1;
}

bool TRecordEditor::DeleteRings(int first, int last) {
    const int lastRing = LastRingRow();
    if (first < 0 || last < first || last > lastRing) {
        return false;
    }
    const QString a = QString::number(first + 1);
    const QString question = last > first
                                 ? LoadText(TextDeleteRings) + a + QStringLiteral(" - ") +
                                       QString::number(last + 1) + LoadText(TextDeleteRingsEnd)
                                 : LoadText(TextDeleteRing) + a + QStringLiteral("?");
    if (AskYesNo(question) != TAnswer::Yes) {
        return false;
    }
    const TAnswer target =
        AskThreeWay(LoadText(TextAddWidths), LoadText(TextLast), LoadText(TextNext),
                    LoadText(TextDeleteCompletely), first > 0, last < lastRing, true);
    RemoveRings(first, last,
                target == TAnswer::Yes  ? TDeletedWidths::ToLast
                : target == TAnswer::No ? TDeletedWidths::ToNext
                                        : TDeletedWidths::Discard);
    return true;
}

void TRecordEditor::RemoveRings(int first, int last, TDeletedWidths widths) {
    const int lastRing = LastRingRow();
    double sum = 0;
    for (int i = first; i <= last; ++i) {
        sum += ParseRingReal(Rows[static_cast<size_t>(i)][ColumnValue]).value_or(0);
    }
    const int receiver = widths == TDeletedWidths::ToLast   ? first - 1
                         : widths == TDeletedWidths::ToNext ? last + 1
                                                            : -1;
    if (receiver >= 0 && receiver <= lastRing) {
        TRingRow& row = Rows[static_cast<size_t>(receiver)];
        for (int column : {int(ColumnValue), int(ColumnRawValue)}) {
            QString& cell = row[static_cast<size_t>(column)];
            cell = RingRealText(ParseRingReal(cell).value_or(0) + sum);
        }
    }
    Rows.erase(Rows.begin() + first, Rows.begin() + last + 1);
    const int count = last - first + 1;
    if (last < lastRing) {
        Rows[static_cast<size_t>(first)][ColumnInfo] = QStringLiteral("Deleted ") +
                                                       QString::number(count) +
                                                       QStringLiteral(" Ring(s) to the left!");
    }
    WorkingRecord->Offset += count;
    ApplyIfAuto();
}

QString TRecordEditor::RowHeading(int row) const {
    const int offset = WorkingRecord ? WorkingRecord->Offset : 0;
    return QString::number(row + 1) + QLatin1Char('/') + QString::number(offset + row);
}

void TRecordEditor::SetSelectedRows(int first, int last) {
    if (TargetRecord) {
        TargetRecord->EditSelFirst = first;
        TargetRecord->EditSelLast = last;
    }
}
