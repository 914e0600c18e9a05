#pragma once
// The master side of a pseudo-terminal, so that a program can stand in for a
// serial device: the other program opens the slave path as its port. Used by
// the TNC simulator front-end.

#include <cstddef>
#include <string>
#include <string_view>

class PseudoTerminal {
  public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    // Makes a new pseudo-terminal. Its slave side starts raw (no echo, no
    // line editing) and stays open here, so that a program may open and
    // close it as often as it likes. Returns an empty text, or what failed.
    std::string open();
    const std::string& slave_path() const { return slave_path_; }

    // Waits at most timeout_ms until bytes arrive from the slave side (or,
    // with want_write, until the master can take more); EINTR ends the wait.
    void wait(int timeout_ms, bool want_write);
    // What has arrived, without waiting.
    std::string read_available();
    // Writes what the slave side can take now; returns the bytes taken.
    std::size_t write_some(std::string_view bytes);
    // Bytes written to the slave side that the program there has not read yet.
    std::size_t unread() const;

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_path_;
};
