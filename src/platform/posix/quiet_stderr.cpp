/*
 * Points descriptor 2 at /dev/null and later back at a saved duplicate, which silences C libraries
 * too; saved_ stays -1 when that failed, and nothing is restored.
 */
#include "platform/posix/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || ::dup2(null, 2) < 0) {
        if (saved_ >= 0) ::close(saved_);
        saved_ = -1;
    }
    if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
}
