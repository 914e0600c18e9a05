/*
 * Cuts the day, hour and minute out of the clock's texts into one six-digit stamp, then reads the
 * numeric fields back from that stamp so that text and numbers agree.
 */
#include "core/time_stamps.h"

#include "base/text.h"

std::string heard_time_from(std::string_view date_text, std::string_view time_text) {
    const long day = static_cast<long>(text::val(text::cols_view(date_text, 4, 5)));
    const long hour = static_cast<long>(text::val(text::cols_view(time_text, 1, 2)));
    const long minute = static_cast<long>(text::val(text::cols_view(time_text, 4, 5)));
    // Day 7 at 09:05 gives "070905"; the zero padding keeps the columns that refresh_time_stamps
    // cuts in place.
    return text::zero_pad(day, 2) + text::zero_pad(hour, 2) + text::zero_pad(minute, 2);
}

void refresh_time_stamps(Program& p) {
    CoreState& c = p.core;
    c.HeardTime = heard_time_from(p.io.clock.date_text(), p.io.clock.time_text());
    c.TimeStampText = (p.settings.UtcOffset == 0 ? "z" : "@") + c.HeardTime;
    c.Day = static_cast<int>(text::val(text::cols_view(c.HeardTime, 1, 2)));
    c.Hour = static_cast<int>(text::val(text::cols_view(c.HeardTime, 3, 4)));
    c.Minute = static_cast<int>(text::val(text::cols_view(c.HeardTime, 5, 6)));
}
