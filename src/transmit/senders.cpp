/*
 * Builds this station's packets from fixed columns of its records and writes each as one line to a
 * TNC that is normally in converse mode. Only send_beacon switches to command mode, so a command
 * that another sender needs is left in PendingTncCommand for the next beacon cycle. Packets that
 * arrive while that cycle reads its replies are put back into TncPending. The own position is
 * PositList[0] and the beacon text is LatestList[0]; the senders for scheduled items are driven by
 * the transmit pass, which does the timing.
 */
#include "transmit/senders.h"

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "core/tnc_reply.h"
#include "core/wait.h"
#include "map/plotting.h"
#include "stations/list_screens.h"
#include "stations/tables.h"
#include "transmit/scheduler.h"
#include "transmit/tnc_write.h"

namespace {

constexpr int kNoticeColumn = 60;
constexpr int kNoticeLeft = 404;  // pixel column of the row-1 notices

void notice_box(Program& p, int colour) {
    Display& d = p.io.display;
    d.box(kNoticeLeft, 0, d.width() - 1, row_line(p, 1) - 1, colour);
}

float row_scale(const Program& p) { return p.map.Geometry.W; }

void gate_warning(Program& p) {
    static constexpr const char* kLines[] = {
        " You have GATE included in your VHF path!  Every ",
        " BCN, POS, OBJ, MSG, ACK, etc, that your station ",
        " sends is being forced out onto HF via the local ",
        " GATEway.  HF is four times slower and a few VHF ",
        " stations with GATE set, will tie up the HF TEKO ",
        " net nationwide!  GATE was designed for HF boats ",
        " and mobiles to relay their  movements back home ",
        " onto VHF.  The net will choke if VHFers use it. ",
    };
    Display& d = p.io.display;
    const float k = row_scale(p);
    p.io.speaker.beep();
    d.fill_box(120, static_cast<int>(118.0f * k), 526, static_cast<int>(246.0f * k), 12);
    int row = 10;
    for (const char* line : kLines) {
        d.locate(row++, 17);
        d.print(line, false);
    }
    p.io.speaker.beep();
}

std::string own_call(const Program& p) { return text::rtrim(text::left(p.tables.PositList[0], 9)); }

// With such a source the time in the own record is left alone when the report is sent.
bool gps_stamps_its_own(const Settings& s) {
    return is_set(s.GpsOnSensorPort) || is_set(s.NmeaOnTncPort);
}

// A manually entered weather report keeps the time of its entry.
bool keeps_its_stamp(const std::string& record) {
    const std::string trimmed = text::rtrim(record);
    // Column 44 marks a weather report. One ending in "(auto)" still gets a fresh time with each
    // sending.
    return text::at(record, 44) == '_' && text::right(trimmed, 6) != "(auto)";
}

// A line read for a reply in the beacon cycle; a monitored packet that the
// TNC printed just before command mode is kept for intake, not swallowed.
std::string cycle_reply(Program& p, std::string& heard) {
    std::string line = read_tnc_reply(p, kShortReply);
    // The prompt and a packet can share a line: "cmd:A>B:text" is kept as "A>B:text". A packet is
    // recognised by a ">" that is not the first character, with a ":" after it.
    const std::string body = text::left(line, 4) == "cmd:" ? text::mid(line, 5) : line;
    const int gt = text::instr(body, ">");
    if (gt > 1 && text::instr(body, ":", gt) > 0) heard += body + "\r";
    return line;
}

}  // namespace

// Announces a transmission but writes nothing to the TNC. The gate warning appears at every
// sending for as long as a VHF station has GATE in its path.
void show_sending(Program& p) {
    Display& d = p.io.display;
    d.locate(1, kNoticeColumn);
    d.print(" Sending to TNC      ", false);
    notice_box(p, 14);
    d.locate(1, kNoticeColumn);
    if (!is_set(p.settings.Quiet)) p.io.speaker.tone(3000.0f, 1.0f);
    wait_seconds(p, 0.2f);
    if (text::instr(text::upper(p.settings.ViaPath), "GATE") > 0 && !is_set(p.settings.HfBand)) {
        gate_warning(p);
    }
    d.present();
}

void send_beacon(Program& p) {
    TransmitState& x = p.transmit;
    // Enters command mode; without it the lines below would be transmitted as packets.
    write_tnc_bytes(p, std::string(1, kCtrlC));
    wait_seconds(p, 0.04f);
    show_sending(p);
    std::string heard;
    std::string reply = cycle_reply(p, heard);
    // Silence may only mean that no prompt was printed, so a bare carriage return asks for one
    // before the TNC is reported as not responding.
    if (reply.empty()) {
        write_tnc_bytes(p, "\r");
        wait_seconds(p, 0.05f);
        reply = cycle_reply(p, heard);
    }
    // Only the notice depends on this; the rest of the cycle runs either way.
    if (text::right(text::rtrim(reply), 4) != "cmd:") {
        p.io.display.locate(1, kNoticeColumn);
        p.io.display.print(" *TNC not respondng*", false);
    }
    write_tnc_line(p, "MYCALL " + own_call(p));
    cycle_reply(p, heard);
    write_tnc_line(p, "D");
    wait_seconds(p, 0.05f);
    cycle_reply(p, heard);
    // Sent here because the TNC is in command mode now, and cleared so that it goes out once.
    if (!x.PendingTncCommand.empty()) {
        write_tnc_line(p, x.PendingTncCommand);
        x.PendingTncCommand.clear();
        cycle_reply(p, heard);
    }
    // Goes in front of the waiting bytes, since these packets were heard before whatever is read
    // next.
    p.core.TncPending.prepend(heard);
    write_tnc_line(p, "conv");
    wait_seconds(p, 0.05f);
    // Column 18 is where the time stamp starts; the call and the heard time before it are not
    // sent.
    write_tnc_line(p, text::rtrim(text::mid(p.tables.LatestList[0], 18)));
}

bool send_own_report(Program& p) {
    std::string& own = p.tables.PositList[0];
    // The time is written at column 11 and the stamp at 18, so the record must have its full width
    // first.
    own = text::pad(own, kPositWidth);
    if (!gps_stamps_its_own(p.settings) && !keeps_its_stamp(own)) {
        text::put(own, 11, text::pad(p.core.HeardTime, 6));
        text::put(own, 18, text::pad(p.core.TimeStampText, 7));
    }
    const std::string report = text::rtrim(text::mid(own, 18));
    show_sending(p);
    // A latitude of all zeros means that no position is set: nothing is sent, but the comparison
    // below still takes place.
    if (text::cols(own, 26, 32) != "0000.00") write_tnc_line(p, report);
    // Skips the seven characters of the time stamp, which would otherwise make every report look
    // changed and keep its period short.
    const bool changed = text::mid(report, 8) != text::mid(p.core.LastOwnReport, 8);
    if (changed) {
        // Waits for the next beacon cycle, at the earliest in a later pass, because the beacon
        // step runs before the report step.
        p.transmit.PendingTncCommand = "BT " + text::left(report, 26) + "/TEKO off. TNC only";
    }
    p.core.LastOwnReport = report;
    return changed;
}

void send_objects(Program& p) {
    const int last = std::min(p.tables.PositCount, kMaxPosits);
    for (int k = 1; k <= last; ++k) {
        // Tested before object_due, which marks whatever it is given as pending.
        if (!object_sent_by_this_station(p, k)) continue;
        if (!object_due(p, k)) continue;
        const std::string& record = slot_of(p.tables.PositList, k);
        if (p.core.ScreenName == "MAP") plot_station(p, k);
        show_sending(p);
        // Spaces out several objects due in one pass: 0.4 seconds each, 0.8 on HF.
        wait_seconds(p, 0.4f * (is_set(p.settings.HfBand) ? 2.0f : 1.0f));
        write_tnc_line(
            p, text::pad(text::left(record, 9), 9) + "*" + text::rtrim(text::mid(record, 19)));
        object_was_sent(p, k);
    }
}

void send_ping(Program& p) {
    show_sending(p);
    if (is_set(p.settings.TransmitEnabled)) {
        write_tnc_line(p, "Ping! (test pkt via " + p.settings.ViaPath + ")");
    }
}

void send_weather_query(Program& p) {
    show_sending(p);
    write_tnc_line(p, "?WX?");
}

void send_wx_query(Program& p) { send_weather_query(p); }

void show_beacon_text(Program& p) {
    Display& d = p.io.display;
    const std::string line = text::pad(p.tables.LatestList[0], kLatestWidth);
    d.locate(24, 1);
    // The 17 characters of the label and columns 18 to 80 fill the 80 columns of row 24; the rest
    // goes on row 25.
    d.print(" Beacon Text is: " + text::cols(line, 18, 80), false);
    d.locate(25, 1);
    d.print(text::cols(line, 81, 120) + text::blanks(26), false);
    d.box(0, row_line(p, 23), d.width() - 1, row_line(p, 25) - 1, 10);
    d.present();
}

bool ask_beacon_text(Program& p) {
    show_beacon_text(p);
    const std::string answer = ask_line(p, "Enter new Beacon Text... ");
    if (answer.empty()) {
        close_prompt(p);
        return false;
    }
    const CoreState& c = p.core;
    // The layout is call in 1 to 9, heard time from 11, stamp from 18, then "/" and the text.
    // Control characters are removed before storing, so the screen shows what will be sent.
    p.tables.LatestList[0] = text::pad(text::pad(p.settings.MyCall, 9) + " " + c.HeardTime + " " +
                                           c.TimeStampText + "/" + tnc_safe_line(answer),
                                       kLatestWidth);
    close_prompt(p, 0);
    show_beacon_text(p);
    beacon_text_changed(p);
    refresh_latest_line(p, 0, false);
    return true;
}

void edit_beacon_text(Program& p) {
    if (!ask_beacon_text(p)) return;
    // Runs first, because the copy below goes to the LogPosition that holds afterwards.
    log_append(p);
    slot_of(p.tables.AllBeaconList, p.tables.LogPosition) = p.tables.LatestList[0];
}
