#include "station/startup.h"

#include <cmath>

#include "base/text.h"
#include "core/configuration.h"
#include "core/error_trap.h"
#include "core/prompts.h"
#include "core/time_stamps.h"
#include "core/tnc_reply.h"
#include "gateway/gateway.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "map/projection.h"
#include "packets/position_text.h"
#include "screens/quick_ref.h"
#include "screens/status_line.h"
#include "screens/title.h"
#include "station/first_run.h"
#include "station/loop.h"
#include "tnc/tnc_init.h"

namespace {

constexpr int kTncBuffer = 2048;
constexpr int kSensorBuffer = 1024;

int px(float v) { return static_cast<int>(std::lround(v)); }

// 1. the capacities and every table, empty
void create_tables(Program& p) {
    p.core.Version = "4.00";
    p.settings.MaxPosits = 80;
    p.settings.MaxLatest = 60;
    p.settings.MaxMaps = 120;
    p.tables = StationTables{};
    // The message form is the operator's choice from the command line, made
    // before the tables exist; it is no part of them.
    const bool todays_form = p.messaging.TodaysMessageForm;
    p.messaging = MessagingState{};
    p.messaging.TodaysMessageForm = todays_form;
    p.screens = ScreenState{};
}

// 4. the toggles as they stand before any key was pressed
void default_toggles(Settings& s) {
    const Settings fresh;
    s.TransmitEnabled = fresh.TransmitEnabled;
    s.BeaconsOnly = fresh.BeaconsOnly;
    s.CwAnnounce = fresh.CwAnnounce;
    s.DeadReckoning = fresh.DeadReckoning;
    s.LogEnabled = fresh.LogEnabled;
    s.UpFlag = fresh.UpFlag;
    s.DfDisplay = fresh.DfDisplay;
    s.RawEcho = fresh.RawEcho;
    s.ScreenSaver = fresh.ScreenSaver;
    s.FinePositionFilter = fresh.FinePositionFilter;
}

void title_and_defaults(Program& p) {
    draw_title_screen(p);
    default_toggles(p.settings);
    refresh_time_stamps(p);
    const float now = p.io.clock.seconds();
    p.transmit.BeaconNextSend = now + 2;
    p.transmit.ReportNextSend = now + 2;
    p.io.display.locate(25, 1);
    p.io.display.print(
        " ***|  Packet Processing is SUSPENDED while blue-boxed PROMPTS are visible |***", false);
}

// 5. the rest of the program-wide values
void remaining_values(Program& p) {
    p.tables.AlarmSlot = -1;
    p.core.DayLength = 24 * 3600.0f;
    p.core.MorseSpeed = 15;
    p.transmit.BeaconPeriod = 60;
    p.transmit.ReportPeriod = 30;
    p.tables.PositPeriod[1] = 8;
    p.messaging.OutPeriod[1] = 8;
    p.tables.HourColumn = 1;
    p.core.QueryRepeats = 0;
    fill_quick_ref(p);
}

void prompt_area(Program& p) {
    const float k = p.map.Geometry.W;
    p.io.display.box(0, px(21 * 14 * k), 639, px(23 * 14 * k) - 1, 11);
    p.settings.TncDriver = "TNC";
    p.core.LastErrorCode = 0;
    p.io.display.locate(22, 3);
    p.settings.SensorPollPeriod = 30;
    p.settings.SensorSendPeriod = 600;
}

void configuration(Program& p) {
    p.core.CurrentFileName = p.core.ConfigFileName;
    read_configuration(p);
    if (p.core.LastErrorCode != 0) {
        p.core.LastErrorCode = 0;
        first_run_setup(p);
    }
}

// The short word on row 1 names the port only; what failed and why goes on
// row 25 and, for whoever started the station, to the report channel. A port
// that goes on trying says so, as one whose device went away does.
void tell_why_port_failed(Program& p, std::string_view name, const SerialPort& port) {
    const std::string why = port.error_detail();
    const bool again = port.tries_again();
    if (why.empty() && !again) return;
    const std::string notice = std::string(name) + " " + (why.empty() ? "TNC not found" : why) +
                               (again ? " - trying again" : "");
    show_row25_notice(p, notice);
    if (p.io.report) p.io.report(notice);
}

// Opens a port through the trap. A port that cannot be opened is reported
// under its name and left closed; false then.
bool open_port(Program& p, std::string_view name, std::string_view baud, int buffer) {
    p.core.CurrentFileName = std::string(name);
    SerialPort* port = p.io.port(name);
    if (!port) {
        error_trap(p, errcode::BadFileName);
        return false;
    }
    const std::string params = std::string(baud) + p.core.SerialSuffix;
    if (with_error_trap(p, [&] { return port->open(params, buffer); }) == 0) return true;
    tell_why_port_failed(p, name, *port);
    return false;
}

// 14. the TNC port
void open_tnc(Program& p) {
    Settings& s = p.settings;
    p.core.SerialSuffix = ",N,8,1,CS0,DS0,CD0";
    if (!is_set(s.TncPresent)) {
        s.TransmitEnabled = kFalse;  // nothing to transmit with
        return;
    }
    if (SerialPort* port = p.io.port(s.TncPort)) {
        // A network feed takes its range round the station (or the map's centre).
        GeoPosition at = text_to_position(p.tables.PositList[0]);
        if (at.latitude == 0 && at.longitude == 0) at = {s.MapCenterLat, s.MapCenterLon};
        port->station_at(at.latitude, at.longitude);
        port->station_call(text::rtrim(text::left(p.tables.PositList[0], 9)));
    }
    if (!open_port(p, s.TncPort, s.TncBaud, kTncBuffer)) {
        // A port that goes on trying is set up when its TNC answers (as
        // one that came back), and transmits then as configured.
        const SerialPort* port = p.io.port(s.TncPort);
        if (port && port->tries_again()) return;
        // TncPresent stays as configured, so that saving the configuration
        // now does not lose the TNC; the port is simply not read this run.
        s.TransmitEnabled = kFalse;
        return;
    }
    // 16. Nothing the TNC prints is discarded, while it is set up either:
    // the set-up reads no replies, and a TNC already on the air (a network
    // TNC, a busy channel) prints what it hears from the first moment.
    // Replies to the set-up are no monitor lines and are passed over by intake.
    initialise_tnc(p);
    p.core.QueryRepeats = 2;
}

// 15. the sensor port
void open_sensor(Program& p) {
    Settings& s = p.settings;
    if (is_set(s.SatNavReceiver)) s.SensorBaud = "600";
    if (is_set(s.GpsOnSensorPort) || is_set(s.WxStation) || is_set(s.DfUnit) ||
        is_set(s.SatNavReceiver))
        open_port(p, s.SensorPort, s.SensorBaud, kSensorBuffer);
}

}  // namespace

std::string config_file_name(std::string_view command_line) {
    const int slash = text::instr(command_line, "/");
    if (slash == 0) return "\\CFIG313.TKO";
    return "\\CFIG313." + text::mid(command_line, slash + 1, 3);
}

void select_graphics_mode(Program& p) {
    Display& d = p.io.display;
    DisplayGeometry& g = p.map.Geometry;
    if (d.set_mode(DisplayMode::Ega)) {
        g = geometry_for_mode(DisplayMode::Ega);
        return;
    }
    if (d.set_mode(DisplayMode::Cga16)) {
        g = geometry_for_mode(DisplayMode::Cga16);
        return;
    }
    d.set_mode(DisplayMode::Cga2);
    g = geometry_for_mode(DisplayMode::Cga2);
}

void start_up(Program& p, std::string_view command_line) {
    Display& d = p.io.display;
    CoreState& c = p.core;
    c.CommandLine = std::string(command_line);

    // 1.-5. tables, screen, graphics mode, title, defaults
    create_tables(p);
    d.cls();
    c.ScreenName = "OTHR";
    c.MapListFileName = "MAPLIST.tko";
    select_graphics_mode(p);
    title_and_defaults(p);
    remaining_values(p);

    // 6. the map list, without which nothing can be shown
    read_map_list(p);
    if (p.map.MapListMissing) {
        d.present();
        throw ProgramEnded{1, "Can't run without " + c.MapListFileName + " file!"};
    }

    // 7.-9. the configuration file, or the first-run questions
    c.ConfigFileName = config_file_name(command_line);
    prompt_area(p);
    configuration(p);

    // 10. what the own report was, and the first map
    c.LastOwnReport = text::rtrim(text::mid(p.tables.PositList[0], 18));
    draw_map_for_view(p);

    // 11. the own call as intake compares it with every source call
    d.locate(25, 1);
    if (p.settings.TncDriver == "TNC") c.OwnKey = text::rtrim(text::left(p.tables.PositList[0], 9));

    // 12. the start-up beacon in the own LATEST slot
    const std::string beacon = p.settings.MyCall + " " + c.HeardTime + " " + c.TimeStampText +
                               "/TEKO " + c.Version + " on line.";
    p.tables.LatestList[0] = text::pad(beacon, kLatestWidth);

    // 13. the view the End key comes back to
    p.map.View.StartLat = p.settings.MapCenterLat;
    p.map.View.StartLon = p.settings.MapCenterLon;
    p.map.View.StartRange = p.settings.MapRange;

    // 14.-16. the serial ports
    open_tnc(p);
    open_sensor(p);
    start_gateway(p);
    p.packets.KeepHeardLines = p.gateway.Link != nullptr;
    if (p.map.Geometry.DisplayKind == "EGA") d.color(15, 0);

    // 17. the new user's notice, or the status line
    if (is_set(p.settings.OwnPositionUnset))
        show_default_map_notice(p);
    else
        draw_status_line(p);
    d.present();
}

void start(Program& p, std::string_view command_line) {
    start_up(p, command_line);
    run_loop(p);
}
