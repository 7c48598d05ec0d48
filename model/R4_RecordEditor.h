#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class TRecord;

/// The work of the record editor without its window: the working, target and backup records,
/// the property rows of the header page, the free header, the ring grid's cell texts and the
/// commands Apply, Restore, Cancel, insert ring and delete rings.

/// Editor modes set by the caller; the editor sets ModeCancelled when it is cancelled.
enum : int {
    ModeCancelled = -1,
    ModeEditRecord = 0,
    ModeEditHeader = 1,
    /// A new record typed in: titled like header entry, every page open.
    ModeManualEntry = 2,
    ModeHeaderDefinitions = 3,
};

/// How a property row's value is edited.
enum class TPropertyKind { Text = 1, Choice = 2, Number = 3 };

/// A key-field the header page shows below "Additional fields" (from the key-field list).
struct TEditorKeyField {
    QString Name;
    TPropertyKind Kind = TPropertyKind::Text;
};

/// The key-fields of the program's key-field list in list order: TEXT is edited as text,
/// NUMBER as a number, BOOLEAN with a choice list.
std::vector<TEditorKeyField> ListedKeyFields();

/// The required fields in the order of the property tree.
enum class TRequiredField { Keycode, Location, Species, WaldKante, Pith, Sapwood };
constexpr int RequiredFieldCount = 6;

struct TPropertyRow {
    QString Name;
    QString Value;
    TPropertyKind Kind = TPropertyKind::Text;
};

/// Ring grid columns in grid order.
enum TRingColumn : int {
    ColumnValue,
    ColumnRatio,
    ColumnDepth,
    ColumnIncreasing,
    ColumnInfo,
    ColumnSignature,
    ColumnRawValue,
    RingColumnCount
};
using TRingRow = std::array<QString, RingColumnCount>;

/// A cell's real number: "." and "," both serve as the decimal separator. Empty when the text
/// is not a number.
std::optional<double> ParseRingReal(const QString& text);
/// The text a real gets in the grid (the locale's decimal separator).
QString RingRealText(double value);
/// The value of a number key-field as the property tree shows it: two decimals, 0 for a text
/// that is not a number.
QString NumberFieldText(const QString& text);
/// Where the editor shows itself: a left or top of 0 or less, or beyond the screen's width or
/// height, becomes 1; the rest of the place stays.
QPoint PlaceOnScreen(QPoint topLeft, QSize screen);

/// What deleted rings' widths are added to.
enum class TDeletedWidths { ToLast, ToNext, Discard };

class TRecordEditor {
public:
    /// Takes the backup of the target and fills the rows from the working record; key-field
    /// lines of the working record's header leave it and live in the key-field rows.
    void Open(TRecord* working, TRecord* target, int mode,
              const std::vector<TEditorKeyField>& keyFields = {});
    /// Frees the backup; the target's grid selection becomes -1.
    void Close();
    bool IsOpen() const { return Backup != nullptr; }
    /// The working or target record is being destroyed: closes as cancelled without touching
    /// either.
    void Abandon();

    TRecord* Working() const { return WorkingRecord; }
    TRecord* Target() const { return TargetRecord; }
    int Mode = ModeEditRecord;
    /// Both Auto boxes: apply after every edit.
    bool AutoApply = true;

    std::vector<TPropertyRow> RequiredRows;
    std::vector<TPropertyRow> KeyFieldRows;
    QStringList FreeHeader;
    int QualityIndex = 0;
    std::vector<TRingRow> Rows;

    /// OK is possible while the working record has a keycode.
    bool CanAccept() const;
    /// Enters a value into a property row (required fields change the working record at once;
    /// key-field rows wait for Apply). Applies when Auto is on.
    void SetRequired(TRequiredField field, const QString& text);
    void SetKeyField(int row, const QString& text);
    /// A cell edit ended; applies when Auto is on.
    void SetCell(int row, int column, const QString& text);

    /// Reads the page back into the working record and copies it into the target. A ring row
    /// whose value is not a number, or a number outside 0..100000, refuses the whole Apply with
    /// a message: both records stay as they were. An automatic Apply (after an edit with Auto
    /// on) does not repeat the message of the refusal it met last time.
    bool Apply(bool automatic = false);
    /// Apply after an edit when Auto is on; false when Auto is off or Apply refused.
    bool ApplyIfAuto();
    /// Brings back the target's state at Open into the working and the target record.
    void Restore();
    /// Restore with the question of the Restore button; false on No.
    bool AskRestore();
    /// "Apply definitions": the key-field rows go into the working record's header (but for
    /// those a header definition fills), the header definitions are applied to the working
    /// record and the rows show the result. Applies when Auto is on.
    void ApplyDefinitions();
    /// The Cancel button (not in the header definitions mode): restores without asking and
    /// sets the mode to cancelled.
    void Cancel();
    /// The OK button: Apply, then the target's statistics. False when Apply refused.
    bool Accept();

    /// Inserts a missing ring before the row; the record keeps its end year.
    void InsertRing(int row);
    /// Asks and deletes rows first..last (from 0); false when the user declined.
    bool DeleteRings(int first, int last);
    /// Deletes rows first..last without asking, their widths going as chosen.
    void RemoveRings(int first, int last, TDeletedWidths widths);
    /// The last row whose value cell holds a number, -1 when none.
    int LastRingRow() const;
    /// The row heading: ring number, "/" and year.
    QString RowHeading(int row) const;
    /// Publishes the grid's selected rows in the target record.
    void SetSelectedRows(int first, int last);

private:
    void FillRows();
    void FillProperties();
    bool ReadRings(TRecord& into, QString* error) const;

    TRecord* WorkingRecord = nullptr;
    TRecord* TargetRecord = nullptr;
    std::unique_ptr<TRecord> Backup;
    int BackupOffset = 0;
    std::vector<TEditorKeyField> KeyFields;
    /// The message of the last refused Apply; empty after a successful one.
    QString LastRefusal;
};
