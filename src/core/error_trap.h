#pragma once
// The one error trap. Platform calls hand back a code instead of throwing;
// the caller passes a non-zero code here and does what the trap answers.

#include <string>

#include "core/program.h"

// Error numbers the trap knows by name.
namespace errcode {
constexpr int IllegalFunction = 5;
constexpr int SyntaxError = 2;
constexpr int BadFileNumber = 52;
constexpr int FileNotFound = 53;
constexpr int DeviceIo = 57;
constexpr int InputPastEnd = 62;
constexpr int BadFileName = 64;
constexpr int CommBufferOverflow = 69;
constexpr int PathNotFound = 76;
}  // namespace errcode

enum class TrapAction {
    Resume,  // carry on after the failing operation (test LastErrorCode)
    Retry,   // run the failing operation again
};

// Thrown when the program ends: by the fatal branch of the trap after the
// operator pressed Enter, or by the quit command. main() catches it.
struct ProgramEnded {
    int exit_status = 0;
    std::string reason;
};

// Records the code in LastErrorCode, shows the short word on row 1 column 60,
// sounds the error tones unless Quiet, and says whether to retry or resume.
// An unknown code (and 2, syntax error) is fatal: the variable dump is shown,
// the operator is asked for Enter and ProgramEnded is thrown.
TrapAction error_trap(Program& p, int code);

// Runs op (returning an error code) until it succeeds or the trap says
// resume; a retried operation is tried at most max_tries times in all, so a
// port that keeps failing cannot hold the program. Returns the last code.
template <class Op>
int with_error_trap(Program& p, Op&& op, int max_tries = 3) {
    int code = 0;
    for (int attempt = 1; attempt <= max_tries; ++attempt) {
        code = op();
        if (code == 0) return 0;
        if (error_trap(p, code) != TrapAction::Retry) return code;
    }
    return code;
}
