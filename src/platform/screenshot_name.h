#pragma once
// Names for screenshots that never overwrite one another.

#include <string>

// folder/stem.png, or folder/stem-2.png, -3, ... when that name is taken (by
// a screenshot or its .txt rows); ":" in the stem becomes "-".
std::string unused_screenshot_name(const std::string& folder, std::string stem);
