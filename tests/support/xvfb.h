#pragma once
// An X server for tests that open a window: Xvfb on a display number it
// picks itself (so parallel tests never collide), stopped again at the end.

#include <filesystem>
#include <string>

// True when `program` is on the PATH.
bool have_program(const std::string& program);

class XServer {
  public:
    // With `use_given_display`, a DISPLAY already set is used instead of
    // starting a server; otherwise a private server is always started.
    // DISPLAY is set to the server for the life of the object.
    explicit XServer(bool use_given_display = true);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return ok_; }
    bool started() const { return !pid_.empty(); }
    // ":N", the value DISPLAY has while the object lives.
    std::string display() const;

  private:
    std::filesystem::path dir_;
    std::string pid_, number_, previous_display_;
    bool had_display_ = false;
    bool ok_ = false;
};
