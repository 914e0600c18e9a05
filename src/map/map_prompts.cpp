// The two questions of the map screen: the feature menu and the object type.
#include "core/prompts.h"
#include "base/text.h"
#include "map/map_files.h"
#include "map/map_keys.h"
#include "map/map_screen.h"

namespace {

void show_rows(Program& p, std::string_view row24, std::string_view row25) {
    Display& d = p.io.display;
    d.locate(24, 1);
    d.print(row24, false);
    d.locate(25, 1);
    d.print(row25, false);
}

}  // namespace

// The prompt is closed before the key is applied, so that the follow-up draws on the restored
// screen. Without a key no toggle changes.
void map_features_menu(Program& p) {
    Display& d = p.io.display;
    open_prompt(p);
    d.print("Select: All, Boarder, Call, Dim, Heading, Label, MsgTrc, Road, Water, Tint ? _",
            false);
    d.present();
    const std::string key = get_key_timed(p);
    // Blanks columns 18 to 49 of row 1, where print_feature_status lists the features that are
    // off. Only the Redraw follow-up prints that list again; the others would leave an outdated
    // one standing.
    d.locate(1, 18);
    d.print(text::blanks(32), false);
    close_prompt(p);
    switch (apply_feature_key(p, key)) {
        case FeatureFollowUp::Nothing:
            break;
        case FeatureFollowUp::ReplotStations:
            plot_all_stations(p);
            break;
        case FeatureFollowUp::PrintLabels:
            print_map_labels(p);
            break;
        case FeatureFollowUp::Redraw:
            draw_map_for_view(p);
            break;
    }
    d.present();
}

// Asks once, and a second time only for weather. The prompt stays open across both questions and
// is closed on the single way out.
std::string choose_symbol(Program& p, std::string_view current) {
    Display& d = p.io.display;
    show_rows(p, " Air Bbs Circle Digi Emergency Fire Gateway Hump tcpIp  J  Kross Location Mbox ",
              " Node Object Portable Qth Rail Ship Triangle U Vehicle Weathr dXclustr Yacht Z ");
    open_prompt(p);
    d.print("Enter letter indicating object type? _", false);
    d.present();
    std::string symbol = symbol_for_type_key(get_key_timed(p), current);
    // The type key W gives "W", and so does an unknown key when the caller's current symbol is
    // "W". No answer to the second question makes the result empty.
    if (symbol == "W") {
        show_rows(
            p, " SPECIAL WEATHER SYMBOLS:   Advisory(small craft), Cloudy, Flooding, Gale, fOg  ",
            "           Hurricane, PartlyCdy, Rain, Snow, slEEt, $unny, Tstorm, Wx-report    ");
        d.present();
        symbol = weather_symbol_for_key(get_key_timed(p));
    }
    close_prompt(p);
    return symbol;
}
