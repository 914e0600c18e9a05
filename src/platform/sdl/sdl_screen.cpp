#include "platform/sdl/sdl_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/sdl/sdl_connection.h"

// The leak checker of a sanitizer build, when there is one: the system's
// display libraries keep a few allocations of their own from start-up for
// good, which are not this program's leaks.
extern "C" {
// Weak symbols: where no leak checker is linked in their address is null, which is why they are
// tested before each call.
void __lsan_disable() __attribute__((weak));
void __lsan_enable() __attribute__((weak));
}

namespace {
// Holds leak tracking off for as long as the object lives, so every early return from open()
// switches it on again.
struct SystemAllocations {
    SystemAllocations() {
        if (__lsan_disable) __lsan_disable();
    }
    ~SystemAllocations() {
        if (__lsan_enable) __lsan_enable();
    }
};
}  // namespace

// Tries the full width first and falls back to the full height. A window of 1000 x 600 would need
// 750 rows, so the picture becomes 800 x 600 with its left edge at 100.
ScreenRect fit_picture(int window_w, int window_h) {
    int w = std::max(window_w, 1), h = w * 3 / 4;
    if (h > window_h) {
        h = std::max(window_h, 1);
        w = h * 4 / 3;
    }
    return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

std::shared_ptr<SdlScreen> SdlScreen::open(const std::string& title) {
    const SystemAllocations system_allocations;
    // The window's surface is drawn by this program: no graphics driver
    // behind it (it would hold tens of megabytes for a 640x350 picture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The click that brings the window to the front also acts on the map.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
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
    s->event_fd_ = display_connection_descriptor(s->window_);
    SDL_Surface* surface = SDL_GetWindowSurface(s->window_);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(s->window_);
    return s;
}

SdlScreen::~SdlScreen() {
    // The window must go before the video subsystem it belongs to.
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlScreen::attach(const Display* display) {
    display_ = display;
    // Forgets the version shown, so a new display is drawn even if its version number equals the
    // old one's.
    shown_version_ = ~std::uint64_t{0};
}

int SdlScreen::ms_until_due() const {
    if (!display_ || display_->version() == shown_version_) return -1;
    const Uint64 now = SDL_GetTicks64();
    // With the last frame taken at 1000 ms the next is due at 1016; asked at 1010 this gives 6.
    const Uint64 due = last_frame_ms_ + kFrameMs;
    return now >= due ? 0 : static_cast<int>(due - now);
}

void SdlScreen::refresh() {
    if (ms_until_due() != 0) return;
    if (upload()) render(false);
}

void SdlScreen::repaint() {
    if (frame_.empty()) {
        refresh();
        return;
    }
    render(true);
}

// Takes the display's frame and marks the rows that differ from the frame
// taken before (all of them when the mode changed).
bool SdlScreen::upload() {
    const Display& d = *display_;
    const auto pixels = d.pixels();
    shown_version_ = d.version();
    last_frame_ms_ = SDL_GetTicks64();
    const int rows = d.height();
    const bool fresh = rows != frame_rows_ || frame_.size() != pixels.size();
    if (fresh) {
        frame_rows_ = rows;
        frame_.assign(pixels.begin(), pixels.end());
        changed_.assign(static_cast<std::size_t>(rows), true);
        return true;
    }
    bool any = false;
    for (int y = 0; y < rows; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * 640u;
        if (std::memcmp(&frame_[at], &pixels[at], 640) == 0) continue;
        std::memcpy(&frame_[at], &pixels[at], 640);
        changed_[static_cast<std::size_t>(y)] = true;
        any = true;
    }
    return any;
}

// Scales the frame into the window's surface, nearest neighbour: every
// pixel of the picture shows the frame pixel under its top left corner.
void SdlScreen::render(bool all, bool show) {
    if (frame_.empty()) return;
    ++display_calls_;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    const ScreenRect r = fit_picture(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // The surface's own form of each of the 16 colours.
    std::array<Uint32, 16> colour{};
    for (std::size_t c = 0; c < colour.size(); ++c) {
        const std::uint32_t rgb = Display::kPalette[c];
        colour[c] = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16),
                               static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    column_of_.resize(static_cast<std::size_t>(std::max(r.w, 0)));
    for (int x = 0; x < r.w; ++x)
        column_of_[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<long long>(x) * 640 / r.w);
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const auto row_at = [&](int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                         static_cast<std::ptrdiff_t>(y) * surface->pitch);
    };
    // The bands of window rows drawn, to be sent to the window.
    std::vector<SDL_Rect> bands;
    int last_source = -1;
    const Uint32* last_out = nullptr;
    std::uint64_t drawn = 0;  // frame rows drawn
    for (int y = 0; y < surface->h; ++y) {
        Uint32* out = row_at(y);
        if (y < r.y || y >= r.y + r.h) {
            if (all) std::fill(out, out + surface->w, black);
            continue;
        }
        const int source = static_cast<int>(static_cast<long long>(y - r.y) * frame_rows_ / r.h);
        if (!all && !changed_[static_cast<std::size_t>(source)]) continue;
        if (source == last_source && last_out != nullptr) {
            // A frame row shown on several window rows is drawn once.
            std::copy(last_out + r.x, last_out + r.x + r.w, out + r.x);
        } else {
            const std::uint8_t* in = &frame_[static_cast<std::size_t>(source) * 640u];
            for (int x = 0; x < r.w; ++x)
                out[r.x + x] = colour[in[column_of_[static_cast<std::size_t>(x)]] & 15u];
            last_source = source;
            last_out = out;
            ++drawn;
        }
        if (all) {
            std::fill(out, out + r.x, black);
            std::fill(out + r.x + r.w, out + surface->w, black);
        }
        if (!bands.empty() && bands.back().y + bands.back().h == y)
            ++bands.back().h;
        else
            bands.push_back({r.x, y, r.w, 1});
    }
    std::fill(changed_.begin(), changed_.end(), false);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!show || bands.empty()) return;
    ++frames_sent_;
    rows_sent_ += drawn;
    if (all) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, bands.data(), static_cast<int>(bands.size()));
    }
}

bool SdlScreen::to_picture(int window_x, int window_y, int& x, int& y) const {
    if (!display_ || !window_) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const ScreenRect r = fit_picture(w, h);
    if (window_x < r.x || window_y < r.y || window_x >= r.x + r.w || window_y >= r.y + r.h)
        return false;
    x = static_cast<int>(static_cast<long long>(window_x - r.x) * 640 / r.w);
    y = static_cast<int>(static_cast<long long>(window_y - r.y) * display_->height() / r.h);
    return true;
}

bool SdlScreen::read_window(std::vector<std::uint32_t>& rgb, int& width, int& height) {
    ++display_calls_;
    if (display_ && display_->version() != shown_version_ && upload()) render(false);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (frame_.empty() || !surface) return false;
    width = surface->w;
    height = surface->h;
    rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    for (int y = 0; y < height; ++y) {
        const auto* in =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < width; ++x) {
            Uint8 cr = 0, cg = 0, cb = 0;
            SDL_GetRGB(in[x], surface->format, &cr, &cg, &cb);
            rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)] =
                (std::uint32_t{cr} << 16) | (std::uint32_t{cg} << 8) | cb;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

void SdlPresenter::present(const Display& display) {
    // Attaches only when the display is another one: attaching resets the version shown, and doing
    // so on each call would redraw an unchanged frame.
    if (screen_->display() != &display) screen_->attach(&display);
    screen_->refresh();
}
