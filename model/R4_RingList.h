#pragma once

#include <stdexcept>
#include <vector>

/// The error a per-ring list raises when a value outside its permitted range is stored. It
/// abandons the operation that tried; readers turn it into their result code and windows
/// catch it where the operation started.
class ERangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

/// A per-ring list of numbers with a permitted value range (0..100000 for every list of a
/// record). Reading is unchecked and cheap (spans of the storage for the statistics); every
/// store checks the range and throws ERangeError without changing the list.
template <typename T> class TRingList {
public:
    static constexpr T MinPermitted = 0;
    static constexpr T MaxPermitted = 100000;

    static bool Permitted(T value) { return value >= MinPermitted && value <= MaxPermitted; }

    int size() const { return static_cast<int>(Items.size()); }
    bool empty() const { return Items.empty(); }
    const T* data() const { return Items.data(); }
    const T& operator[](int index) const { return Items[static_cast<size_t>(index)]; }
    typename std::vector<T>::const_iterator begin() const { return Items.begin(); }
    typename std::vector<T>::const_iterator end() const { return Items.end(); }
    const std::vector<T>& items() const { return Items; }

    void Append(T value) {
        Check(value);
        Items.push_back(value);
    }
    void Insert(int index, T value) {
        Check(value);
        Items.insert(Items.begin() + index, value);
    }
    void Set(int index, T value) {
        Check(value);
        Items.at(static_cast<size_t>(index)) = value;
    }
    void Delete(int index) { Items.erase(Items.begin() + index); }
    void Clear() { Items.clear(); }
    void Reserve(int count) { Items.reserve(static_cast<size_t>(count)); }

private:
    static void Check(T value) {
        if (!Permitted(value)) {
            throw ERangeError("ring value outside 0..100000");
        }
    }

    std::vector<T> Items;
};
