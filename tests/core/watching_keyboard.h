#pragma once
// Keys for a question, noting one text row each time a key is asked for, so a
// test can read what the screen showed while the question waited.

#include <deque>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/keyboard.h"

class WatchingKeyboard : public Keyboard {
  public:
    WatchingKeyboard(const Display& d, int row, std::deque<std::string> keys)
        : display_(d), row_(row), keys_(std::move(keys)) {}
    std::string inkey() override {
        const std::string now = display_.text_row(row_);
        if (rows.empty() || rows.back() != now) rows.push_back(now);
        if (keys_.empty()) return {};
        std::string k = keys_.front();
        keys_.pop_front();
        return k;
    }
    void wait(int) override {}
    bool closed() const override { return keys_.empty(); }
    // The row as it stood at each key asked for, repeats left out.
    std::vector<std::string> rows;

  private:
    const Display& display_;
    int row_;
    std::deque<std::string> keys_;
};
