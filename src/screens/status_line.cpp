/*
 * Turns the on/off settings into the control panel text and draws it, along with two short
 * full-screen notices. draw_status_line() takes its text from status_line_text(), which may also
 * switch transmitting off.
 */
#include "screens/status_line.h"

#include "base/text.h"
#include "screens/boxes.h"

namespace {

// Later tests override earlier ones: with both WxStation and GpsOnSensorPort set, the field reads
// "| GPS ".
std::string sensor_field(const Settings& s) {
    std::string field = "| TNC ";
    if (is_set(s.WxStation)) field = "| wx  ";
    if (is_set(s.DfUnit)) field = "| df  ";
    if (is_set(s.NmeaOnTncPort)) field = "| spm ";
    if (is_set(s.GpsOnSensorPort)) field = "| gps ";
    return text::upper(field);
}

const char* pick(float flag_value, const char* on, const char* off) {
    return is_set(flag_value) ? on : off;
}

}  // namespace

std::string status_line_text(Program& p) {
    Settings& s = p.settings;
    std::string line = sensor_field(s);
    // Done before the XMT field is chosen, so that the panel shows "xmt" in the same pass.
    if (!is_set(s.TncPresent)) s.TransmitEnabled = kFalse;
    // Both texts of a pair are equally long, so a switch never shifts the fields after it.
    line += pick(s.TransmitEnabled, "| XMT ", "| xmt ");
    line += pick(s.UpFlag, "| UP ", "| up ");
    line += pick(s.DeadReckoning, "| DR ", "| dr ");
    line += pick(s.LogEnabled, "| LOG ", "| log ");
    line += pick(s.DfDisplay, "| DF ", "| df ");
    line += pick(s.BeaconsOnly, "| BCNS ", "| othr ");
    line += pick(s.CwAnnounce, "| CW ", "| cw ");
    line += pick(s.HfBand, "| HF  ", "| VHF ");
    line += "| " + text::pad(s.ViaPath, 21);
    return line;
}

void draw_status_line(Program& p) {
    auto& d = p.io.display;
    const std::string line = status_line_text(p);
    d.locate(24, 1);
    d.print(line, false);
    const int h = d.cell_height();
    // Row 24 in pixels: with a cell height of 14 the box runs from 322 to 335.
    d.box(0, 23 * h, 639, 24 * h - 1, 14);
    p.keys.PanelRefresh = 0;
}

void view_mode(Program& p) {
    auto& d = p.io.display;
    // RawEcho is still set when this returns; nothing here waits for the key.
    p.settings.RawEcho = kTrue;
    d.cls();
    p.messaging.MessageWindowShown = 0;
    d.locate(25, 1);
    d.print("****  VIEW IS ON  ***  TEKO PROCESSING CONTINUES  ***  CANCEL WITH ANY KEY  ****",
            false);
    const int h = d.cell_height();
    d.box(0, 24 * h, 639, 25 * h - 1, 12);
}

void show_resume_screen(Program& p) {
    auto& d = p.io.display;
    d.cls();
    p.messaging.MessageWindowShown = 0;
    d.locate(1, 1);
    d.print("TEKO HAS RESUMED PROCESSING...");
    d.locate(23, 1);
    d.print("Enter next TEKO command...");
}
