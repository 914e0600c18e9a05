#pragma once
// Keeps standard error quiet while it lives: libraries that talk to devices
// (the sound system) print their probing to it, which tells the operator
// nothing. What the program itself must say is said after it ends.

class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};
