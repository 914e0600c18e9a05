#include "platform/sdl/sdl_screen.h"

#include <algorithm>
#include <cstring>

// The leak checker of a sanitizer build, when there is one: the system's
// display libraries keep a few allocations of their own from start-up for
// good, which are not this program's leaks.
extern "C" {
void __lsan_disable() __attribute__((weak));
void __lsan_enable() __attribute__((weak));
}

namespace {
struct SystemAllocations {
    SystemAllocations() {
        if (__lsan_disable) __lsan_disable();
    }
    ~SystemAllocations() {
        if (__lsan_enable) __lsan_enable();
    }
};
}  // namespace

ScreenRect fit_picture(int window_w, int window_h) {
    int w = std::max(window_w, 1), h = w * 3 / 4;
    if (h > window_h) {
        h = std::max(window_h, 1);
        w = h * 4 / 3;
    }
    if (w >= 640) {  // whole multiples across keep the columns of pixels even
        const int k = w / 640;
        w = 640 * k;
        h = 480 * k;
    }
    return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

std::shared_ptr<SdlScreen> SdlScreen::open(const std::string& title) {
    const SystemAllocations system_allocations;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    std::shared_ptr<SdlScreen> s(new SdlScreen());  // private constructor
    s->video_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The off-screen and dummy drivers show nothing: that is no display.
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
        return nullptr;
    int scale = 1;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        scale = std::max(1, std::min(desktop.w * 9 / 10 / 640, desktop.h * 9 / 10 / 480));
    s->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  640 * scale, 480 * scale, SDL_WINDOW_RESIZABLE);
    if (!s->window_) return nullptr;
    s->window_id_ = SDL_GetWindowID(s->window_);
    // A leak-checked build draws in software: the graphics drivers' own
    // threads keep allocations the checker cannot tell from leaks.
    const bool leak_checked = __lsan_disable != nullptr;
    if (!leak_checked) s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!s->renderer_) s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!s->renderer_) return nullptr;
    SDL_SetRenderDrawColor(s->renderer_, 0, 0, 0, 255);
    SDL_RenderClear(s->renderer_);
    SDL_RenderPresent(s->renderer_);
    return s;
}

SdlScreen::~SdlScreen() {
    if (stage_) SDL_DestroyTexture(stage_);
    if (source_) SDL_DestroyTexture(source_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlScreen::attach(const Display* display) {
    display_ = display;
    shown_version_ = ~std::uint64_t{0};
}

int SdlScreen::ms_until_due() const {
    if (!display_ || display_->version() == shown_version_) return -1;
    const Uint64 now = SDL_GetTicks64();
    const Uint64 due = last_frame_ms_ + kFrameMs;
    return now >= due ? 0 : static_cast<int>(due - now);
}

void SdlScreen::refresh() {
    if (ms_until_due() != 0) return;
    if (upload()) render();
}

void SdlScreen::repaint() {
    if (!source_) {
        refresh();
        return;
    }
    render();
}

// Copies the framebuffer into the colour texture through the palette.
bool SdlScreen::upload() {
    const Display& d = *display_;
    const int rows = d.height();
    if (!source_ || source_rows_ != rows) {
        if (source_) SDL_DestroyTexture(source_);
        source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, 640, rows);
        if (!source_) return false;
        SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
        source_rows_ = rows;
    }
    void* out = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source_, nullptr, &out, &pitch) != 0) return false;
    const auto& pixels = d.pixels();
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) +
                                              static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint8_t* in = &pixels[static_cast<std::size_t>(y) * 640u];
        for (int x = 0; x < 640; ++x) row[x] = 0xFF000000u | Display::kPalette[in[x] & 15u];
    }
    SDL_UnlockTexture(source_);
    shown_version_ = d.version();
    last_frame_ms_ = SDL_GetTicks64();
    return true;
}

// Enlarges the frame by whole multiples with hard pixel edges, then smooths
// that down to the picture's exact size, so rows stay sharp at any window size.
void SdlScreen::render(bool show) {
    int ww = 0, wh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ww, &wh) != 0) return;
    const ScreenRect r = fit_picture(ww, wh);
    const SDL_Rect dest{r.x, r.y, r.w, r.h};
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const int kx = std::clamp((r.w + 639) / 640, 1, 8);
    const int ky = std::clamp((r.h + source_rows_ - 1) / source_rows_, 1, 8);
    const bool exact = r.w == 640 * kx && r.h == source_rows_ * ky;
    if (!exact && (stage_w_ != 640 * kx || stage_h_ != source_rows_ * ky)) {
        if (stage_) SDL_DestroyTexture(stage_);
        stage_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   640 * kx, source_rows_ * ky);
        if (stage_) SDL_SetTextureScaleMode(stage_, SDL_ScaleModeLinear);
        stage_w_ = stage_ ? 640 * kx : 0;
        stage_h_ = stage_ ? source_rows_ * ky : 0;
    }
    if (!exact && stage_ && SDL_SetRenderTarget(renderer_, stage_) == 0) {
        SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, stage_, nullptr, &dest);
    } else {
        SDL_RenderCopy(renderer_, source_, nullptr, &dest);
    }
    if (show) SDL_RenderPresent(renderer_);
}

bool SdlScreen::read_window(std::vector<std::uint32_t>& rgb, int& width, int& height) {
    if (display_ && display_->version() != shown_version_ && !upload()) return false;
    if (!source_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    render(false);
    rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, rgb.data(), width * 4);
    SDL_RenderPresent(renderer_);
    for (auto& p : rgb) p &= 0xFFFFFFu;
    return ok == 0;
}

void SdlPresenter::present(const Display& display) {
    if (screen_->display() != &display) screen_->attach(&display);
    screen_->refresh();
}
