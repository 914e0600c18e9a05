#pragma once
// The window that shows the framebuffer: 640 pixels across, scaled to a 4:3
// picture as large as the window allows (whole multiples of 640 across where
// the window is wide enough), black bars around it. The presenter and the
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
    // Shows the display's latest frame when it changed; at most 60 frames a
    // second, a newer frame waits for its turn (see ms_until_due).
    void refresh();
    // Milliseconds until a waiting frame may be shown; -1 when none waits.
    int ms_until_due() const;
    // Draws the last frame again (the window was uncovered or resized).
    void repaint();
    Uint32 window_id() const { return window_id_; }
    // Draws the current frame and reads the whole window back as 0xRRGGBB
    // pixels, row by row (for checking what the window shows).
    bool read_window(std::vector<std::uint32_t>& rgb, int& width, int& height);

  private:
    SdlScreen() = default;
    bool upload();
    void render(bool show = true);

    static constexpr Uint64 kFrameMs = 16;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* source_ = nullptr;  // the framebuffer in colour, 640 x rows
    SDL_Texture* stage_ = nullptr;   // whole-multiple enlargement, smoothed down to the window
    int source_rows_ = 0;
    int stage_w_ = 0, stage_h_ = 0;
    Uint32 window_id_ = 0;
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
