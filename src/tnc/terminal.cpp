/*
 * Gives the operator a plain terminal to the TNC or to the sensor port. terminal_mode sets the
 * notice and talk_to_device asks which device. tnc_terminal runs between open_tnc_session and
 * close_tnc_session, which switch the TNC's echo and flow settings on and off again, while
 * sensor_terminal writes to its port directly. Both loops poll for keys and bytes and call
 * prompt_wait_step when there is nothing to do. Received bytes from either device reach the screen
 * through terminal_print.
 */
#include "tnc/terminal.h"

#include "base/text.h"
#include "core/commands.h"
#include "core/error_trap.h"
#include "core/prompts.h"
#include "core/tnc_reply.h"
#include "core/wait.h"
#include "screens/status_line.h"
#include "transmit/tnc_write.h"

namespace {

constexpr char kEscape = 27;
constexpr char kBackspace = 8;
constexpr int kMaxReadAtOnce = 2048;

bool is_escape(const std::string& key) { return key == std::string(1, kEscape); }

void print_at(Program& p, int row, int col, std::string_view s) {
    p.io.display.locate(row, col);
    p.io.display.print(s, false);
}

SerialPort* sensor_port(Program& p) {
    SerialPort* port = p.io.port(p.settings.SensorPort);
    return port && port->is_open() ? port : nullptr;
}

// One key from the keyboard; Escape when it can send no more.
std::string poll_key(Program& p) {
    std::string key = p.io.keyboard.inkey();
    if (key.empty() && p.io.keyboard.closed()) return std::string(1, kEscape);
    return key;
}

// Everything the TNC has for the terminal.
std::string read_tnc_waiting(Program& p) {
    SerialPort* port = tnc_port(p);
    if (!port || !port->is_open()) return {};
    const int waiting = port->bytes_waiting();
    if (const int err = port->take_error(); err != 0) error_trap(p, err);
    if (waiting <= 0) return {};
    // A longer backlog is left for the next turns of the loop, so the screen is refreshed after at
    // most 2048 bytes.
    return port->read(std::min(waiting, kMaxReadAtOnce));
}

bool tnc_has_bytes(Program& p) {
    if (!is_set(p.settings.TncPresent)) return false;
    SerialPort* port = tnc_port(p);
    return port && port->is_open() && port->bytes_waiting() > 0;
}

void open_tnc_session(Program& p) {
    Display& d = p.io.display;
    write_tnc_bytes(p, std::string(1, kCtrlC) + "\r");
    read_tnc_reply(p, kShortReply);
    d.cls();
    d.print(p.tnc.ConnectNotice);
    d.print("");
    p.messaging.MessageWindowShown = 0;
    d.locate(25, 1);
    write_tnc_line(p, "Echo ON");
    wait_seconds(p, 0.05f);
    write_tnc_line(p, "FLOW on");
    wait_seconds(p, 0.05f);
    write_tnc_line(p, "BK off");
    // The notice decides the mode: one that starts with "*** CONN" sends K, the short form of
    // CONVERSE, so that typing goes to the connected station. The notice from terminal_mode does
    // not match, and the TNC stays in command mode.
    if (text::left(p.tnc.ConnectNotice, 8) == "*** CONN") {
        wait_seconds(p, 0.2f);
        write_tnc_line(p, "K");
    }
    d.print("**** POSITION monitoring is disabled.   To return to program, hit ESCAPE  ****",
            false);
    p.core.TncPending.clear();
    flush_tnc_input(p);
    if (d.mode() == DisplayMode::Ega) d.color(15, 1);
    d.locate(1, 1);
    d.present();
}

void close_tnc_session(Program& p) {
    Display& d = p.io.display;
    if (d.mode() == DisplayMode::Ega) d.color(7, 0);
    // Ctrl-C has to come first: in converse mode the lines below would go out as text instead of
    // being obeyed. D then disconnects and CONV leaves command mode.
    write_tnc_bytes(p, std::string(1, kCtrlC) + "\r");
    wait_seconds(p, 0.05f);
    write_tnc_line(p, "Echo OFF");
    wait_seconds(p, 0.05f);
    write_tnc_line(p, "FLOW off");
    wait_seconds(p, 0.05f);
    write_tnc_line(p, "D");
    write_tnc_line(p, "CONV");
    show_resume_screen(p);
    draw_status_line(p);
}

void sensor_terminal(Program& p) {
    Display& d = p.io.display;
    d.cls();
    p.messaging.MessageWindowShown = 0;
    print_at(p, 25, 41, "[ ***  Hit ESC to return to TEKO *** ]");
    int column = 0;
    // True while no line is being typed. Received text is read and shown only then, so it cannot
    // break into the row the operator is typing; Return sets it again.
    bool fresh = true;
    d.present();
    for (;;) {
        const std::string key = poll_key(p);
        if (is_escape(key)) break;
        if (key.size() == 1) {
            SerialPort* port = sensor_port(p);
            if (key[0] == '\r') {
                if (port) with_error_trap(p, [&] { return port->write("\r\n"); });
                fresh = true;
                column = 0;
                d.locate(24, 1);
            } else {
                if (fresh) print_at(p, 25, 1, text::blanks(80));
                fresh = false;
                // The column stops at the right edge: further characters overwrite each other
                // there but are still sent.
                column = std::min(column + 1, Display::kTextCols);
                print_at(p, 25, column, key);
                if (port) with_error_trap(p, [&] { return port->write(key); });
            }
            d.present();
            continue;
        }
        if (fresh) {
            if (SerialPort* port = sensor_port(p)) {
                const int waiting = port->bytes_waiting();
                port->take_error();
                if (waiting > 0) {
                    terminal_print(p, port->read(std::min(waiting, kMaxReadAtOnce)));
                    d.present();
                    continue;
                }
            }
        }
        prompt_wait_step(p);
    }
    d.cls();
    d.print("Enter next TEKO command...");
}

}  // namespace

void terminal_print(Program& p, std::string_view bytes) {
    Display& d = p.io.display;
    for (const char c : bytes) {
        if (c == '\r') {
            d.locate(d.cursor_row(), 1);
        } else if (c == '\n') {
            // A line feed moves down but keeps the column, so it takes CR and LF together to start
            // a new row. The print moves to the next row and column 1, hence the saved column.
            const int col = d.cursor_col();
            d.print("", true);
            d.locate(d.cursor_row(), col);
        } else if (c == kBackspace) {
            d.locate(d.cursor_row(), std::max(1, d.cursor_col() - 1));
        } else if (static_cast<unsigned char>(c) >= 32 || c == '\t') {
            // Wrapping waits for the next printable character, so a full row followed by CR LF
            // leaves no blank row after it.
            if (d.cursor_col() > Display::kTextCols) d.print("", true);
            d.print(std::string_view(&c, 1), false);
        }
    }
}

void tnc_terminal(Program& p) {
    Display& d = p.io.display;
    open_tnc_session(p);
    // 240 seconds, or 120 + 120 x 2 = 360 on HF. Only keys restart the count; received text does
    // not.
    const float limit = 120.0f + 120.0f * (is_set(p.settings.HfBand) ? 2.0f : 1.0f);
    float last_key = p.io.clock.seconds();
    for (;;) {
        // Received bytes go first: keys and the time limit are looked at only when the TNC has
        // nothing waiting.
        if (!tnc_has_bytes(p)) {
            const std::string key = poll_key(p);
            if (!key.empty()) {
                last_key = p.io.clock.seconds();
                if (is_escape(key)) break;
                if (key.size() != 1) continue;  // extended keys mean nothing to a TNC
                write_tnc_bytes(p, key);
                if (key[0] == kBackspace) {
                    // Shown here: the TNC only echoes a "\" for it.
                    d.locate(d.cursor_row(), std::max(1, d.cursor_col() - 1));
                    d.print("\x16", false);
                    d.locate(d.cursor_row(), std::max(1, d.cursor_col() - 1));
                    p.tnc.EchoSuppress = kTrue;
                } else {
                    p.tnc.EchoSuppress = kFalse;
                }
                d.present();
                continue;
            }
            if (seconds_since(p, last_key) > limit) break;
            prompt_wait_step(p);
            continue;
        }
        const std::string bytes = read_tnc_waiting(p);
        // Only a read that is exactly one backslash is dropped; one that arrives with other bytes
        // is shown. The flag stays set until a one-byte key other than Backspace is sent.
        if (!(bytes == "\\" && is_set(p.tnc.EchoSuppress))) terminal_print(p, bytes);
        d.present();
    }
    close_tnc_session(p);
}

void talk_to_device(Program& p) {
    open_prompt(p);
    p.io.display.print("Talk to (G)PS/LORAN/WX port or TNC (T)? _", false);
    const std::string answer = get_key_timed(p);
    close_prompt(p);
    // Any answer but a capital G opens the TNC terminal, an empty one included.
    if (answer != "G") {
        tnc_terminal(p);
        return;
    }
    const Settings& s = p.settings;
    if (!is_set(s.GpsOnSensorPort) && !is_set(s.WxStation) && !is_set(s.DfUnit)) return;
    sensor_terminal(p);
}

void terminal_mode(Program& p) {
    // Set before the call because open_tnc_session prints this notice and tests how it starts.
    p.tnc.ConnectNotice = "Entering CMD: mode...";
    talk_to_device(p);
}
