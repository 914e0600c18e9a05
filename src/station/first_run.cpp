#include "station/first_run.h"

#include "base/text.h"
#include "core/commands.h"
#include "map/map_cursor.h"
#include "core/prompts.h"
#include "links/port_devices.h"

namespace {

// The first character of an answer, upper-cased; a blank for no answer.
char first_upper(std::string_view answer) { return text::at(text::upper(text::trim(answer)), 1); }

std::string ask(Program& p, std::string_view question) { return text::trim(ask_line(p, question)); }

void ask_callsign(Program& p) {
    std::string call = ask(p, "Enter your  CALLSIGN or USERID ?  ");
    if (call.size() < 3) call = "NOCALL";
    p.settings.MyCall = text::pad(text::upper(call), 9);
}

void ask_tnc(Program& p) {
    Settings& s = p.settings;
    const std::string port = ask(p, "COM(1), COM(2), or (N)one for TNC (1)? ");
    if (port == "N" || port == "n") {
        s.TncPresent = kFalse;
        s.TncPort = "NONE";
        s.TransmitEnabled = kFalse;
        return;
    }
    s.TncPresent = kTrue;
    if (port == "2") s.TncPort = "COM2:";
    const std::string baud = ask(p, "TNC baud rate (9600)? ");
    if (!baud.empty()) s.TncBaud = baud;
    if (first_upper(ask(p, "Band HF or VHF (VHF)? ")) == 'H') s.HfBand = kTrue;
    if (first_upper(ask(p, "Type of TNC (AEA or TAPR)? ")) == 'A') s.TncIsAea = kTrue;
}

// Which device or address a port is on this computer, offering what was
// found there; Return takes the offer.
void ask_port_device(Program& p, const std::string& port, const std::vector<std::string>& found) {
    PortDevices* devices = p.io.devices;
    const std::string now = devices->backend(port);
    const std::string offer = !now.empty() ? now : found.empty() ? "none" : found.front();
    if (!found.empty()) {
        std::string list;
        for (const std::string& f : found) list += (list.empty() ? "" : "  ") + f;
        p.io.display.locate(21, 2);
        p.io.display.print(
            text::pad(text::left("Found: " + list, Display::kTextCols - 2), Display::kTextCols - 2),
            false);
    }
    const std::string answer =
        ask(p, port + " is which device or address (" + text::left(offer, 40) + ")? ");
    const std::string chosen = answer.empty() ? offer : answer;
    if (chosen != now) devices->set_backend(port, chosen);
}

void ask_tnc_device(Program& p) {
    PortDevices* devices = p.io.devices;
    if (!devices || !is_set(p.settings.TncPresent)) return;
    ask_port_device(p, p.settings.TncPort, devices->tnc_candidates());
}

// The sensor's port is asked for as the TNC's is. What the TNC was given is
// not offered again, and gpsd only for a GPS receiver.
void ask_sensor_device(Program& p) {
    PortDevices* devices = p.io.devices;
    const Settings& s = p.settings;
    if (!devices || s.SensorPort == "NONE" || s.SensorPort == s.TncPort) return;
    const std::string tnc = is_set(s.TncPresent) ? devices->backend(s.TncPort) : "";
    std::vector<std::string> found;
    for (const std::string& f : devices->sensor_candidates()) {
        if (f == tnc) continue;
        if (f.rfind("gpsd:", 0) == 0 && !is_set(s.GpsOnSensorPort)) continue;
        found.push_back(f);
    }
    ask_port_device(p, s.SensorPort, found);
}

// A new station gets the shipped sample of the TNC settings played back at
// quit, for the dialect it chose, so that quit hands the TNC back more than
// its beacon; the operator edits it to suit (the quit notice says so). A
// file that is there already is the operator's and stays as it is.
void place_restore_sample(Program& p) {
    const Settings& s = p.settings;
    if (!is_set(s.TncPresent) || p.io.files.exists("RESTORE.TNC")) return;
    std::string sample;
    if (p.io.files.read_all(is_set(s.TncIsAea) ? "SAMPLES\\AEA.TNC" : "SAMPLES\\TNC2.TNC",
                            sample) != 0)
        return;
    p.io.files.write_all("RESTORE.TNC", sample);
}

void ask_utc_offset(Program& p) {
    p.settings.UtcOffset = -5;
    const float offset =
        text::val(ask(p, "Enter UTC offset (0 if UTC, -5 if EST, -8 if PST etc)? "));
    if (offset > -12 && offset < 12) p.settings.UtcOffset = offset;
}

void ask_sensor_kind(Program& p) {
    Settings& s = p.settings;
    const std::string kind = text::upper(ask(
        p, "(W)eather station, (D)opplerDF or (G)PS/LORAN connected to " + s.SensorPort + "? "));
    if (kind == "W") {
        s.WxStation = kTrue;
        s.SensorBaud = "2400";
        s.SensorPollPeriod = 20;
        if (text::upper(ask(p, "RainGuage connected (Y/N) (N)? ")) == "Y") s.RainGauge = kTrue;
    } else if (kind == "D") {
        s.DfUnit = kTrue;
        s.SensorBaud = "2400";
        s.SensorPollPeriod = 10;
    } else {
        s.GpsOnSensorPort = kTrue;
        s.SensorSendPeriod = 300;
        const std::string baud = ask(p, " NMEA-0183 baudrate (4800)? ");
        s.SensorBaud = baud.empty() ? "4800" : baud;
    }
    ask_sensor_periods(p);
    for (int i = 0; i < 4; ++i) {
        p.io.speaker.beep();
        p.io.clock.sleep(1.0f);
    }
}

void ask_sensor(Program& p) {
    Settings& s = p.settings;
    // Each run decides the sensor afresh: flags left from a short file must
    // not outlive the port they belonged to.
    s.GpsOnSensorPort = s.WxStation = s.DfUnit = s.RainGauge = kFalse;
    const std::string port = ask(p, "COM(1), COM(2), or (N)one for GPS/LORAN/WX/DF (N)? ");
    if (port == "1") {
        s.SensorPort = "COM1:";
    } else if (port == "2") {
        s.SensorPort = "COM2:";
    } else {
        s.SensorPort = "NONE";
        return;
    }
    if (s.SensorPort == s.TncPort) {
        open_prompt(p);
        p.io.display.print("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!", false);
        return;
    }
    ask_sensor_kind(p);
}

}  // namespace

void first_run_setup(Program& p) {
    Settings& s = p.settings;
    const std::string where = p.io.files.where();
    if (!where.empty()) {
        // A new station: say where its configuration and logs will be kept.
        p.io.display.locate(21, 2);
        p.io.display.print(text::left("Station files: " + where, Display::kTextCols - 2), false);
    }
    ask_callsign(p);
    s.TncBaud = "9600";
    s.TncDriver = "TNC";
    s.TncPort = "COM1:";
    s.SensorPort = "COM2:";
    ask_tnc(p);
    ask_tnc_device(p);
    ask_utc_offset(p);
    ask_sensor(p);
    ask_sensor_device(p);
    place_restore_sample(p);

    p.core.ScreenName = "MAP";
    update_cursor(p);
    p.tables.PositList[0] = text::pad(s.MyCall + " " + p.core.HeardTime + " " +
                                          p.core.TimeStampText + "/0000.00N/00000.00W/NewUser",
                                      kPositWidth);
    p.settings.OwnPositionUnset = kTrue;
    p.io.display.locate(25, 1);
}

void ask_sensor_periods(Program& p) {
    Settings& s = p.settings;
    Display& d = p.io.display;

    open_prompt(p);
    d.print("Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" +
                text::print_number(s.SensorPollPeriod) + ") ",
            false);
    const std::string poll = text::trim(input_line(p, 23, 68));
    if (!poll.empty()) s.SensorPollPeriod = text::val(poll);
    if (is_set(s.DfUnit) && s.SensorPollPeriod < 1) s.SensorPollPeriod = 1;
    if (is_set(s.WxStation) && s.SensorPollPeriod < 5) s.SensorPollPeriod = 5;
    if (is_set(s.GpsOnSensorPort) && s.SensorPollPeriod < 5) s.SensorPollPeriod = 5;

    open_prompt(p);
    d.print("Enter transmit period for your GPS/WX/DF packet in secs (" +
                text::print_number(s.SensorSendPeriod) + ") ",
            false);
    const std::string send = text::trim(input_line(p, 23, 65));
    if (!send.empty()) {
        s.SensorSendPeriod = text::val(send);
        make_report_due_now(p);
    }
    if (s.SensorSendPeriod < 10) s.SensorSendPeriod = 10;
    close_prompt(p);
}
