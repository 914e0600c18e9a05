#pragma once
// Program-wide values of the start-up sequence, the loop, the tick and the error trap.

#include <string>

#include "core/pending_text.h"

struct CoreState {
    std::string Version = "4.00";
    std::string ScreenName = "OTHR";
    std::string ConfigFileName = "\\CFIG313.TKO";
    std::string MapListFileName = "MAPLIST.tko";
    std::string CurrentFileName;  // shown by the error trap with "-NotFound"
    int LastErrorCode = 0;

    float TickTime = 0;
    std::string HeardTime = "000000";       // DDHHMM
    std::string TimeStampText = "z000000";  // "z" or "@" + HeardTime
    int Day = 0, Hour = 0, Minute = 0;
    float DayLength = 24 * 3600.0f;

    int QueryRepeats = 0;
    float QueryRepeatFactor = 1;  // 2 on HF: answers to queries wait longer
    std::string CommandKey;       // last command key, upper case
    float LastKeyTime = 0;        // for the screen saver
    std::string OwnKey;           // this station's call as compared with source calls
    std::string LastOwnReport;    // the own record from column 18, as last sent
    float PendingFixTime = 0;     // an own GPS fix waiting to be committed

    PendingText TncPending;  // bytes read from the TNC port but not yet returned as a line
    std::string LastLine;    // the last text line received, for the fatal dump
    std::string SerialSuffix = ",N,8,1,CS0,DS0,CD0";
    std::string CommandLine;  // as given, for the "/XXX" switch

    float MorseSpeed = 15;  // words per minute

    // A notice on row 25 that traffic does not write over for a while.
    std::string HeldNotice;
    float HeldNoticeAt = 0;   // when it was shown (seconds since midnight)
    float HeldNoticeFor = 0;  // how long it stays; 0 when none is held
};
