// Stand-ins until the NMEA, weather,
// map and log-file code take over.
#include "packets/later_hooks.h"

#include "base/text.h"
#include "core/program.h"
#include "editing/selection.h"
#include "messaging/incoming.h"
#include "messaging/outgoing.h"
#include "messaging/window.h"
#include "sensors/nmea.h"
#include "sensors/weather.h"
#include "stations/list_screens.h"
#include "tnc/terminal.h"
#include "transmit/morse.h"

namespace hooks {

// The received part is redrawn with the new line, not only the outgoing part.
void show_message_window(Program& p) {
    p.messaging.MessageWindowShown = kFalse;
    ::draw_message_window(p);
}
// The leading :: picks the global function; inside this namespace the bare name would also find
// this hook itself.
void acknowledge_line(Program& p, const std::string& sender9, const std::string& number,
                      const std::string& kind) {
    ::acknowledge_line(p, sender9, number, kind);
}
void store_mail(Program& p, const std::string& line, int c) { ::store_mail(p, line, c); }
void refresh_latest_line(Program& p, int latest_slot, bool same_text) {
    ::refresh_latest_line(p, latest_slot, same_text);
}
void announce_in_morse(Program& p, const std::string& text) {
    send_morse(p, text, p.core.MorseSpeed);
}
void open_tnc_terminal(Program& p, const std::string& notice) {
    // Stored first, because tnc_terminal is given only p and can get the notice only from there.
    p.tnc.ConnectNotice = notice;
    tnc_terminal(p);
}

void nmea_from_tnc_port(Program& p, const std::string& line) {
    // Ten characters match a StationKey: the source padded to nine, plus a blank.
    const std::string own_key = text::left(p.tables.PositList[0], 10);
    // Column 0 means no packet header precedes the sentence. Without a fix the flag keeps its
    // value.
    if (nmea::decode_sentence(p, line, 0, own_key).fix) p.settings.OwnPositionUnset = kFalse;
    p.packets.StatusTag = "SPM:";
}
// The line is credited to the station handled last, so CurrentKey must not change before this
// call.
void amend_with_vtg(Program& p, const std::string& line, int c) {
    ::amend_with_vtg(p, line, c, p.packets.CurrentKey);
}
void complete_gga_body(Program& p, std::string& line, int c, char& data_type) {
    ::complete_gga_body(p, line, c, data_type);
}
void decode_nmea_packet(Program& p, const std::string& line, int c, const std::string& key) {
    // The fix result is dropped, so a packet's sentence does not clear OwnPositionUnset here as
    // one from the port does.
    nmea::decode_sentence(p, line, c, key);
}

// The weather of the station being followed is shown when it reports.
void refresh_weather_display(Program& p, int slot) {
    // Column 44 directly follows the longitude's E or W in column 43; the table is read only once
    // the slot matches.
    if (slot == p.sensors.WeatherSlot &&
        text::at(p.tables.PositList[static_cast<std::size_t>(slot)], 44) == '_')
        show_weather(p, slot);
}
void auto_track(Program& p, int slot) { ::auto_track(p, slot); }
void redraw_map_overlays(Program&) {}

}  // namespace hooks
