#include "platform/screenshot_name.h"

#include <filesystem>

namespace {
bool taken(const std::filesystem::path& png) {
    std::error_code ec;
    std::filesystem::path txt = png;
    txt.replace_extension(".txt");
    return std::filesystem::exists(png, ec) || std::filesystem::exists(txt, ec);
}
}  // namespace

std::string unused_screenshot_name(const std::string& folder, std::string stem) {
    for (char& c : stem)
        if (c == ':') c = '-';
    const std::filesystem::path dir(folder);
    std::filesystem::path path = dir / (stem + ".png");
    // Beyond a few thousand in one second something is wrong; the last name is reused.
    for (int n = 2; taken(path) && n < 10000; ++n)
        path = dir / (stem + "-" + std::to_string(n) + ".png");
    return path.string();
}
