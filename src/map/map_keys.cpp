/*
 * Turns single keys into changes of the map state: feature toggles, the current map, the Just
 * symbol and object symbols. The key-to-symbol functions only compute a text, and
 * apply_feature_key changes the toggles but leaves most drawing to its caller by returning the
 * follow-up needed. The other commands change the state first and then redraw, because the redraw
 * reads JustMode and CurrentMap. JustSymbol outlives Just mode, which is what allows the mode to
 * be entered again without a new choice.
 */
#include "map/map_keys.h"

#include <algorithm>

#include "base/text.h"
#include "core/commands.h"
#include "map/map_files.h"
#include "map/map_screen.h"
#include "map/plotting.h"
#include "stations/list_screens.h"

namespace {

void toggle(float& f) { f = flag(!is_set(f)); }

// Overwrites the individual settings with the new state of All. Tint is left alone, and Dim is
// cleared only when everything goes on.
void toggle_all(FeatureToggles& f) {
    toggle(f.All);
    const float v = f.All;
    f.MsgTrc = f.Water = f.Road = f.Boarder = f.Call = f.Label = f.Heading = v;
    if (is_set(v)) f.Dim = kFalse;
}

void toggle_tint(Program& p) {
    toggle(p.map.features.Tint);
    if (is_set(p.map.features.Tint))
        p.io.display.color(8, 15);
    else
        p.io.display.color(15, 0);
}

// The 27 symbols of the keys "@" to "Z".
constexpr std::string_view kTypeSymbols = "@'[o#!:&)},+.]x/;-=~\\(>W%Yz";

}  // namespace

FeatureFollowUp apply_feature_key(Program& p, std::string_view key) {
    FeatureToggles& f = p.map.features;
    if (key.empty()) return FeatureFollowUp::Nothing;
    // Keys longer than one character become '\0' and reach the default case, so they change no
    // toggle but still ask for a redraw.
    switch (key.size() == 1 ? key[0] : '\0') {
        case 'D':
            toggle(f.Dim);
            break;
        case 'M':
            toggle(f.MsgTrc);
            break;
        case 'W':
            toggle(f.Water);
            break;
        case 'R':
            toggle(f.Road);
            break;
        case 'B':
            toggle(f.Boarder);
            break;
        case 'C':
            toggle(f.Call);
            // Turning calls on can be drawn over the present screen; turning them off needs a full
            // redraw to remove them. Label and Heading follow the same rule.
            if (is_set(f.Call)) return FeatureFollowUp::ReplotStations;
            break;
        case 'L':
            toggle(f.Label);
            if (is_set(f.Label)) return FeatureFollowUp::PrintLabels;
            break;
        case 'H':
            toggle(f.Heading);
            if (is_set(f.Heading)) return FeatureFollowUp::ReplotStations;
            break;
        case 'T':
            toggle_tint(p);
            break;
        case 'A':
            toggle_all(f);
            break;
        default:
            break;
    }
    return FeatureFollowUp::Redraw;
}

void swap_previous_map(Program& p) {
    MapView& v = p.map.View;
    std::swap(v.CurrentMap, v.PreviousMap);
    leave_just_mode(p);
    // draw_map would run choose_map and overwrite the map just swapped in, so the redraw starts
    // past that step.
    redraw_current_map(p);
}

std::string symbol_for_type_key(std::string_view key, std::string_view current) {
    if (key.empty()) return {};
    if (key.size() == 1) {
        const char k = key[0];
        // The table is indexed from '@': 'D' is 4 places on and gives "#". 'W' gives "W", which
        // makes choose_symbol ask for the weather kind.
        if (k >= '@' && k <= 'Z')
            return std::string(1, kTypeSymbols[static_cast<std::size_t>(k - '@')]);
        if (k == '`' || k == '*') return std::string(key);
    }
    return std::string(current);
}

std::string weather_symbol_for_key(std::string_view key) {
    if (key.size() != 1) return std::string(key);
    switch (key[0]) {
        case 'A':
            return "a";
        case 'C':
            return "(";
        case 'E':
            return "e";
        case 'F':
            return "w";
        case 'G':
            return "g";
        case 'P':
            return "p";
        case 'R':
            return "\"";
        case 'S':
            return "*";
        case 'W':
            return "_";
        // A key without an entry is its own symbol.
        default:
            return std::string(key);
    }
}

void choose_just_symbols(Program& p) {
    leave_just_mode(p);
    // With an empty current text, a key that names no type also comes back empty; Just mode then
    // stays off and JustSymbol keeps its last value.
    const std::string s = choose_symbol(p, "");
    if (!s.empty()) {
        p.map.JustMode = kTrue;
        p.map.JustSymbol = s;
    }
    if (p.core.ScreenName == "POSITS") {
        // On the POSITS list J filters the list to the chosen symbol.
        if (!s.empty()) show_just_types(p, s[0]);
        // Going on would draw the map and set ScreenName to "MAP", taking the user off the list.
        return;
    }
    draw_map_for_view(p);
}

void enter_just_mode_again(Program& p) { p.map.JustMode = kTrue; }

void leave_just_mode(Program& p) { p.map.JustMode = kFalse; }

void redraw_dead_reckoned(Program& p) {
    if (p.core.ScreenName != "MAP") return;
    // PositCount is used as the last index, not as a size, and is capped to the table; an empty
    // table gives -1 and no pass through the loop.
    const int last = std::min(p.tables.PositCount, static_cast<int>(p.tables.PositList.size()) - 1);
    for (int k = 0; k <= last; ++k) {
        const std::string& rec = p.tables.PositList[static_cast<std::size_t>(k)];
        // Both fields must be non-zero. Stations are plotted over the present screen, which is not
        // cleared first.
        if (text::val(text::cols_view(rec, 45, 47)) != 0 &&
            text::val(text::cols_view(rec, 49, 51)) != 0)
            plot_station(p, k);
    }
}
