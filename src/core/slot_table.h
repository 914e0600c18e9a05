#pragma once
// Slot tables whose slots move without moving their rows: a fixed set of
// rows behind a small array saying where each slot's row is, so that closing
// the gap of a full table moves a hundred bytes or so instead of every row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

namespace slot_table_detail {

// Where each slot's row is kept, as the row's byte offset in the rows (one
// load and an add from the slot to its row, which every table search pays
// slot by slot). Rows start in slot order.
template <class Row, std::size_t N>
struct RowMap {
    static_assert(N * sizeof(Row) <= 0xFFFF, "a row offset fits 16 bits");
    std::array<std::uint16_t, N> offsets;
    // Whether a slot has ever left its own row; only rotate_down and swap
    // change the offsets, and both set it.
    bool moved = false;

    constexpr RowMap() : offsets() {
        for (std::size_t s = 0; s < N; ++s)
            offsets[s] = static_cast<std::uint16_t>(s * sizeof(Row));
    }
    static Row& row(std::array<Row, N>& rows, std::uint16_t offset) {
        return *reinterpret_cast<Row*>(reinterpret_cast<char*>(rows.data()) + offset);
    }
    static const Row& row(const std::array<Row, N>& rows, std::uint16_t offset) {
        return *reinterpret_cast<const Row*>(reinterpret_cast<const char*>(rows.data()) + offset);
    }
    Row& of(std::array<Row, N>& rows, std::size_t slot) const { return row(rows, offsets[slot]); }
    const Row& of(const std::array<Row, N>& rows, std::size_t slot) const {
        return row(rows, offsets[slot]);
    }
    // Slots first+1..last move down one; the row of slot `first` becomes
    // slot `last`'s. Needs first < last < N.
    void rotate_down(std::size_t first, std::size_t last) {
        const std::uint16_t offset = offsets[first];
        std::memmove(offsets.data() + first, offsets.data() + first + 1,
                     (last - first) * sizeof offsets[0]);
        offsets[last] = offset;
        moved = true;
    }
    void swap(std::size_t i, std::size_t j) {
        std::swap(offsets[i], offsets[j]);
        moved = true;
    }
};

}  // namespace slot_table_detail

// N values addressed by slot 0..N-1, as a std::array is, where moving a run
// of slots and swapping two slots move only row numbers.
template <class T, std::size_t N>
class SlotTable {
  public:
    using value_type = T;

    T& operator[](std::size_t slot) { return rows_of_.of(rows_, slot); }
    const T& operator[](std::size_t slot) const { return rows_of_.of(rows_, slot); }
    static constexpr std::size_t size() { return N; }
    // The values in slot order, while no slot has moved (a search may then
    // walk them as an array); nullptr once one has.
    const T* values_in_slot_order() const { return rows_of_.moved ? nullptr : rows_.data(); }

    // Slots first+1..last move down one slot, the value of slot `first` is
    // dropped, and slot `last` is left holding T{} (as a moved-from string
    // is left empty). Needs first < last < N.
    void close_gap(std::size_t first, std::size_t last) {
        rows_of_.rotate_down(first, last);
        (*this)[last] = T{};
    }
    // Slots i and j trade values.
    void swap_slots(std::size_t i, std::size_t j) { rows_of_.swap(i, j); }

    template <bool Const>
    class Iterator {
        using Table = std::conditional_t<Const, const SlotTable, SlotTable>;

      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iterator() = default;
        Iterator(Table* table, std::size_t slot) : table_(table), slot_(slot) {}
        reference operator*() const { return (*table_)[slot_]; }
        pointer operator->() const { return &(*table_)[slot_]; }
        Iterator& operator++() {
            ++slot_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++slot_;
            return before;
        }
        bool operator==(const Iterator& other) const { return slot_ == other.slot_; }

      private:
        Table* table_ = nullptr;
        std::size_t slot_ = 0;
    };

    // Slots in order 0..N-1.
    Iterator<false> begin() { return {this, 0}; }
    Iterator<false> end() { return {this, N}; }
    Iterator<true> begin() const { return {this, 0}; }
    Iterator<true> end() const { return {this, N}; }

    // Equal when every slot holds an equal value, wherever it is kept.
    friend bool operator==(const SlotTable& a, const SlotTable& b) {
        for (std::size_t s = 0; s < N; ++s) {
            if (!(a[s] == b[s])) return false;
        }
        return true;
    }

  private:
    std::array<T, N> rows_{};
    slot_table_detail::RowMap<T, N> rows_of_;
};

// Counts in `Columns` columns of `Slots` slots, addressed as
// counts[column][slot] like a std::array of columns, where moving a run of
// slots (in every column at once) moves only row numbers.
template <class T, std::size_t Columns, std::size_t Slots>
class SlotColumns {
  public:
    template <bool Const>
    class Column {
        using Table = std::conditional_t<Const, const SlotColumns, SlotColumns>;

      public:
        using reference = std::conditional_t<Const, const T&, T&>;

        Column() = default;
        Column(Table* table, std::size_t column) : table_(table), column_(column) {}
        reference operator[](std::size_t slot) const {
            return table_->rows_of_.of(table_->rows_, slot)[column_];
        }
        static constexpr std::size_t size() { return Slots; }

      private:
        Table* table_ = nullptr;
        std::size_t column_ = 0;
    };

    Column<false> operator[](std::size_t column) { return {this, column}; }
    Column<true> operator[](std::size_t column) const { return {this, column}; }
    static constexpr std::size_t size() { return Columns; }

    // Slots first+1..last move down one slot in every column; the counts of
    // slot `first` are dropped and slot `last` keeps the counts it had (as a
    // memmove of each column leaves it). Needs first < last < Slots.
    void close_gap(std::size_t first, std::size_t last) {
        rows_of_.rotate_down(first, last);
        rows_of_.of(rows_, last) = rows_of_.of(rows_, last - 1);
    }
    void swap_slots(std::size_t i, std::size_t j) { rows_of_.swap(i, j); }
    // Every column of the slot reads 0.
    void clear_slot(std::size_t slot) { rows_of_.of(rows_, slot) = {}; }

    // Iterating visits the columns 0..Columns-1. The column view lives in
    // the iterator, so that `for (auto& column : counts)` works.
    template <bool Const>
    class Iterator {
        using Table = std::conditional_t<Const, const SlotColumns, SlotColumns>;

      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Column<Const>;
        using difference_type = std::ptrdiff_t;
        using reference = const Column<Const>&;

        Iterator() = default;
        Iterator(Table* table, std::size_t column) : table_(table), column_(column) {}
        reference operator*() const {
            view_ = Column<Const>(table_, column_);
            return view_;
        }
        Iterator& operator++() {
            ++column_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return column_ == other.column_; }

      private:
        Table* table_ = nullptr;
        std::size_t column_ = 0;
        mutable Column<Const> view_;
    };

    Iterator<false> begin() { return {this, 0}; }
    Iterator<false> end() { return {this, Columns}; }
    Iterator<true> begin() const { return {this, 0}; }
    Iterator<true> end() const { return {this, Columns}; }

  private:
    std::array<std::array<T, Columns>, Slots> rows_{};
    slot_table_detail::RowMap<std::array<T, Columns>, Slots> rows_of_;
};
