#pragma once
// The window that shows the framebuffer: 640 pixels across, scaled with
// hard pixel edges (nearest neighbour) to the largest 4:3 picture the window
// holds, black bars around it. Drawn in software straight into the window's
// surface: no graphics driver is loaded for so small a picture. The presenter and the
// keyboard share it: the presenter hands it the display, the keyboard's
// event loop repaints it.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"

struct ScreenRect {
    int x, y, w, h;
};
// Where a 4:3 picture goes in a window of w x h pixels.
ScreenRect fit_picture(int window_w, int window_h);

class SdlScreen {
  public:
    // nullptr when no window can be opened (no display).
    static std::shared_ptr<SdlScreen> open(const std::string& title);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    void attach(const Display* display);
    const Display* display() const { return display_; }
    // Shows the display's latest frame when it changed; at most 30 frames a
    // second, a newer frame waits for its turn (see ms_until_due). Only the
    // rows that changed since the frame shown are drawn and sent to the
    // window; a frame with no changed row sends nothing.
    void refresh();
    // Milliseconds until a waiting frame may be shown; -1 when none waits.
    int ms_until_due() const;
    // Draws the last frame again (the window was uncovered or resized).
    void repaint();
    Uint32 window_id() const { return window_id_; }
    // The framebuffer pixel under a point of the window; false off the picture.
    bool to_picture(int window_x, int window_y, int& x, int& y) const;
    // The descriptor of the connection to the display, readable when events
    // come; -1 when the video driver gives none.
    int event_descriptor() const { return event_fd_; }
    // Shows the current frame (its changed rows, as refresh does, without
    // waiting for its turn) and reads the whole window back as 0xRRGGBB
    // pixels, row by row (for checking what the window shows).
    bool read_window(std::vector<std::uint32_t>& rgb, int& width, int& height);

    // How many frames were sent to the window, and how many of the picture's
    // rows they held in all (for tests).
    std::uint64_t frames_sent() const { return frames_sent_; }
    // Grows with every call that may have talked to the display (and so may
    // have read events into the display library's queue).
    std::uint64_t display_calls() const { return display_calls_; }
    std::uint64_t rows_sent() const { return rows_sent_; }

  private:
    SdlScreen() = default;
    // Takes the display's frame; false when no row of it changed.
    bool upload();
    // Draws the changed rows of the frame (or all of it) into the window's
    // surface, and sends them to the window when `show`.
    void render(bool all, bool show = true);

    static constexpr Uint64 kFrameMs = 33;
    SDL_Window* window_ = nullptr;
    std::vector<std::uint8_t> frame_;  // the last frame taken, colours 0..15, 640 x frame_rows_
    std::vector<bool> changed_;        // rows of frame_ not yet drawn as they are now
    int frame_rows_ = 0;
    std::uint64_t frames_sent_ = 0;
    std::uint64_t display_calls_ = 0;
    std::uint64_t rows_sent_ = 0;
    std::vector<int> column_of_;  // for each column of the picture, the frame's column
    Uint32 window_id_ = 0;
    int event_fd_ = -1;
    bool video_ = false;  // this window holds the video subsystem
    const Display* display_ = nullptr;
    std::uint64_t shown_version_ = ~std::uint64_t{0};
    Uint64 last_frame_ms_ = 0;
};

class SdlPresenter : public Presenter {
  public:
    explicit SdlPresenter(std::shared_ptr<SdlScreen> screen) : screen_(std::move(screen)) {}
    void present(const Display& display) override;
    bool headless() const override { return false; }
    void attach(const Display* display) override { screen_->attach(display); }

  private:
    std::shared_ptr<SdlScreen> screen_;
};
