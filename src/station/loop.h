#pragma once
// The polling loop.

#include "core/program.h"

// The loop's decisions, apart from what they set off.
// The tick is due when more than 5 s lie between now and the last tick, either
// way round, so that it fires again at once after midnight.
bool tick_due(float now, float tick_time);
// A pending own fix is committed a second after it was decoded; no absolute
// value, so after midnight it waits for the fix decoder to clear the time.
bool pending_fix_due(float now, float pending_fix_time);

enum class SensorRead { None, SatNav, Nmea, Weather, Df };
// Which sensor read this pass makes: the first matching device only.
SensorRead choose_sensor_read(const Settings& s, const SensorState& st, int bytes_waiting,
                              float now);

// One pass of the loop: the tick when due, a pending own fix, packet intake,
// one key, at most one sensor read. Returns true when it took bytes from a
// port (more may be waiting); the loop idles briefly after any other pass.
bool loop_pass(Program& p);

// How long the loop may rest after a pass that found nothing to do, in
// milliseconds: until the next thing that falls due by time alone (the tick,
// a pending own fix, the status box after the last key), at most a quarter
// of a second. Bytes on a port and window events end the rest earlier.
int loop_rest_ms(Program& p);

// Runs passes until the program ends (ProgramEnded); never returns otherwise.
[[noreturn]] void run_loop(Program& p);
