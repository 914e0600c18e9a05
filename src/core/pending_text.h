#pragma once
// Text read from a port and not yet taken from it as lines. Taking from the
// front only moves a mark, so a burst of many lines read at once is not
// moved up once for every line taken; the taken part goes when more is added.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

class PendingText {
  public:
    PendingText() = default;
    PendingText& operator=(std::string_view text) {
        bytes_.assign(text);
        from_ = 0;
        return *this;
    }

    std::string_view view() const { return std::string_view(bytes_).substr(from_); }
    std::size_t size() const { return bytes_.size() - from_; }
    bool empty() const { return size() == 0; }
    std::string_view::const_iterator begin() const { return view().begin(); }
    std::string_view::const_iterator end() const { return view().end(); }
    std::size_t find(char c) const { return view().find(c); }

    void clear() {
        bytes_.clear();
        from_ = 0;
    }
    PendingText& operator+=(std::string_view more) {
        bytes_.erase(0, from_);
        from_ = 0;
        bytes_ += more;
        return *this;
    }
    void prepend(std::string_view before) {
        bytes_.replace(0, from_, before);
        from_ = 0;
    }
    // Takes the first n characters away.
    void drop_front(std::size_t n) {
        from_ += std::min(n, size());
        if (from_ == bytes_.size()) clear();
    }

    friend bool operator==(const PendingText& a, std::string_view b) { return a.view() == b; }

  private:
    std::string bytes_;
    std::size_t from_ = 0;  // bytes_ before it are taken
};
