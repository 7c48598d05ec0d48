#pragma once

#include <QString>

#include <cstddef>
#include <vector>

/// The per-ring information texts of a record. Nearly every ring has none, so the list keeps
/// only its length while all texts are empty and holds one QString per ring from the first
/// non-empty text on: reading a file of hundreds of series then touches no memory for them.
/// Its length follows the record's other per-ring lists (TRecord changes it in step).
class TRingInfos {
public:
    int size() const { return Count; }
    bool empty() const { return Count == 0; }
    /// The text of ring index (0..size-1); a shared empty text while none is stored.
    const QString& operator[](int index) const;
    const QString& operator[](size_t index) const { return (*this)[static_cast<int>(index)]; }
    /// Whether any ring has a non-empty text.
    bool HasAny() const;
    /// Whether a text per ring is held (from the first non-empty one stored on).
    bool HoldsTexts() const { return !Texts.empty(); }

    /// Stores the text of ring index (0..size-1); throws std::out_of_range otherwise.
    void Set(int index, const QString& text);
    /// Inserts a ring before index (0..size); throws std::out_of_range otherwise.
    void Insert(int index, const QString& text);
    /// Removes ring index (0..size-1); throws std::out_of_range otherwise.
    void Delete(int index);
    void Clear();
    /// Prepares room for count rings; the texts themselves are only made for a non-empty one.
    void Reserve(int count);

    friend bool operator==(const TRingInfos& a, const TRingInfos& b);

private:
    void Materialise();

    int Count = 0;
    int Reserved = 0;
    std::vector<QString> Texts; ///< empty while no text was stored, else Count texts
};
