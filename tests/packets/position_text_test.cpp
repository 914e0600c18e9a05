// The fixed-width position text and its conversions to and from degrees.
#include "packets/position_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "base/text.h"

namespace {

TEST(PositionText, DegreesToText) {
    // The sign chooses the letter, and positive longitudes are west. 40.125 leaves 0.125 * 60 =
    // 7.5 minutes, written "07.5" and padded to five columns; 72.03125 leaves 1.875, cut to
    // "01.87".
    struct Case {
        const char* name;
        float lat, lon;
        const char* latitude;
        const char* longitude;
    } cases[] = {
        {"half a degree south and east", -0.5f, -0.5f, "0030   S", "00030   E"},
        {"minutes cut, not rounded", 89.99f, 123.99f, "8959.39N", "12359.39W"},
        {"fewer decimals padded with blanks", 40.125f, 75.25f, "4007.5 N", "07515   W"},
        {"exactly on the degree", 40.0f, 75.0f, "4000.00N", "07500.00W"},
        {"a whole negative degree is not 60 minutes", -1.0f, -2.0f, "0100.00S", "00200.00E"},
        {"below a tenth of a minute", 10.0009f, 20.0001f, "1000.05N", "02000.00W"},
        {"below one minute", 10.0078125f, 5.00390625f, "1000.46N", "00500.23W"},
        {"below ten minutes", 49.0625f, 72.03125f, "4903.75N", "07201.87W"},
    };
    for (const auto& c : cases) {
        const PositionTexts t = position_to_text(c.lat, c.lon);
        EXPECT_EQ(t.latitude, c.latitude) << c.name;
        EXPECT_EQ(t.longitude, c.longitude) << c.name;
    }
}

TEST(PositionText, TextToDegrees) {
    // These 25 characters put the position at column 26, where text_to_position looks for it.
    const std::string head = "N3ABC     221200 @221234/";
    struct Case {
        const char* name;
        const char* position;
        float lat, lon;
    } cases[] = {
        {"north and west", "4903.50N/07201.75W>", 49.058333f, 72.029167f},
        {"south and east, any case", "3330.00s/15100.00e>", -33.5f, -151.0f},
        {"blanked digits read as absent", "4011   N/07528   WG", 40.183333f, 75.466667f},
        {"a latitude neither N nor S reads as north", "4903.50X/07201.75W>", 49.058333f,
         72.029167f},
        {"digits that are no number read as 0", "ab03.50N/xyz01.75W>", 0.058333f, 0.029167f},
    };
    // Minutes are divided by 60 and added to the degrees: "4903.50N" is 49 + 3.5 / 60 = 49.058333.
    // With blanked digits, "4011   N" is 40 + 11 / 60.
    for (const auto& c : cases) {
        const GeoPosition g = text_to_position(head + c.position);
        EXPECT_NEAR(g.latitude, c.lat, 1e-5) << c.name;
        EXPECT_NEAR(g.longitude, c.lon, 1e-5) << c.name;
    }
    // A record too short to hold a position gives 0 for both and is no error.
    const GeoPosition none = text_to_position("short");
    EXPECT_EQ(none.latitude, 0.0f);
    EXPECT_EQ(none.longitude, 0.0f);
}

TEST(PositionText, TextComesBackFromItsDegrees) {
    // The second position lies under one degree south and east, where the degrees are 0 and the
    // sign rests on the letter alone. The third has minutes just short of a full degree.
    for (const char* position :
         {"4903.50N/07201.75W", "0030.25S/00030.75E", "6159.99N/17959.99W"}) {
        const std::string record = std::string("N3ABC     221200 @221234/") + position;
        const GeoPosition g = text_to_position(record);
        const PositionTexts t = position_to_text(g.latitude, g.longitude);
        // Cutting the minutes may lose the last hundredth, never more.
        const GeoPosition back =
            text_to_position("N3ABC     221200 @221234/" + t.latitude + "/" + t.longitude);
        // (plus the float's own resolution near 180 degrees)
        EXPECT_NEAR(back.latitude, g.latitude, 0.01f / 60 + 2e-5) << position;
        // 0.01 / 60 is one hundredth of a minute in degrees, about 0.00017.
        EXPECT_NEAR(back.longitude, g.longitude, 0.01f / 60 + 2e-5) << position;
    }
}

// Whole records are read by a shortcut; it must give what reading each
// column as VAL does, bit for bit, whatever the columns hold.
TEST(PositionText, TextToDegreesAsValReadsTheColumns) {
    // The slow reading that sets the standard: each column range goes through VAL by itself, and S
    // or E, in either case, turns the sign.
    auto plain = [](const std::string& r) {
        GeoPosition g;
        g.latitude =
            text::val(text::cols_view(r, 26, 27)) + text::val(text::cols_view(r, 28, 32)) / 60.0f;
        if (text::upper_is(text::cols_view(r, 33, 33), "S")) g.latitude = -g.latitude;
        g.longitude =
            text::val(text::cols_view(r, 35, 37)) + text::val(text::cols_view(r, 38, 42)) / 60.0f;
        if (text::upper_is(text::cols_view(r, 43, 43), "E")) g.longitude = -g.longitude;
        return g;
    };
    // By bits, because a 0 turned by S or E becomes -0, which == would take for 0.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::mt19937 random(18);
    // Characters that VAL may treat in a special way, and the four letters in both cases.
    const std::string digits = "0123456789", odd = " .-+eE%xNSWEnsew";
    for (int n = 0; n < 100000; ++n) {
        // A record with its position, "DDMM.mmN/DDDMM.mmW", here and there spoiled or cut.
        std::string r = "N3ABC     221200 @221234/";
        // Each d becomes a digit and the rest stays as it stands, so S and E come in only through
        // the spoiling below.
        for (const char c : std::string_view("dddd.ddN/ddddd.ddW>"))
            r += c == 'd' ? digits[random() % 10] : c;
        // Spoils up to three characters at indexes 25 to 42, which are columns 26 to 43: the
        // position from its first digit to its last letter.
        for (int k = static_cast<int>(random() % 4); k > 0; --k)
            r[25 + random() % 18] = odd[random() % odd.size()];
        // Cuts one record in four to 0 to 43 of its 44 characters, so a record may end anywhere,
        // even before the position.
        if (random() % 4 == 0) r.resize(random() % r.size());
        const GeoPosition got = text_to_position(r), want = plain(r);
        ASSERT_TRUE(same(got.latitude, want.latitude) && same(got.longitude, want.longitude))
            << "\"" << r << "\": " << got.latitude << "/" << got.longitude << " against "
            << want.latitude << "/" << want.longitude;
    }
}

// The degrees and minutes are written by a shortcut past the general STR$
// rules; the texts must be those the general rules give, for any number.
TEST(PositionText, DegreesToTextAsStrWritesThem) {
    auto minutes_text = [](float minutes) {
        // Less than a hundredth of a minute is written as zero; 0.005 gives "00.00".
        if (!(minutes >= 0.01f)) return std::string("00.00");
        std::string digits = text::ltrim(text::str(minutes));
        // STR$ writes no 0 before the point, so .46875 needs two zeros to become "00.46875", where
        // 1.875 needs one.
        if (minutes < 1)
            digits = "00" + digits;
        else if (minutes < 10)
            digits = "0" + digits;
        // Pads and cuts in one step: "07.5" gains a blank, "00.46875" becomes "00.46".
        return text::pad(digits, 5);
    };
    auto plain = [&](float x, int width, char positive, char negative) {
        // NaN and the infinities have no degrees to write and count as 0; the letter is then the
        // positive one.
        if (!std::isfinite(x)) x = 0;
        const float magnitude = std::fabs(x);
        const float degrees = std::floor(magnitude);
        const std::string d = text::ltrim(text::str(degrees));
        // With one zero fewer than the width in front, even a single digit fills it: for width 3,
        // "00" + "5" gives "005". Degrees too long for the width keep only their right end.
        return text::right(std::string(static_cast<std::size_t>(width - 1), '0') + d, width) +
               minutes_text((magnitude - degrees) * 60.0f) + (x < 0 ? negative : positive);
    };
    std::mt19937 random(18);
    std::uniform_real_distribution<float> lat(-90, 90), lon(-180, 180);
    for (int n = 0; n < 300000; ++n) {
        float a = lat(random), b = lon(random);
        // Any bit pattern can come up, so NaN, infinities and numbers far beyond 180 degrees are
        // tried too.
        if (n % 3 == 1) {  // any float at all, from its bits
            const std::uint32_t bits[2] = {static_cast<std::uint32_t>(random()),
                                           static_cast<std::uint32_t>(random())};
            std::memcpy(&a, &bits[0], sizeof a);
            std::memcpy(&b, &bits[1], sizeof b);
        } else if (n % 3 == 2) {  // a position as a grid square's centre gives it
            // Latitudes in steps of 0.001 degree and longitudes in steps of 0.0005, both from -90
            // to just under 90, so whole degrees and short fractions come up often.
            a = static_cast<float>(static_cast<int>(random() % 180000) - 90000) / 1000.0f;
            b = static_cast<float>(static_cast<int>(random() % 360000) - 180000) / 2000.0f;
        }
        const PositionTexts t = position_to_text(a, b);
        ASSERT_EQ(t.latitude, plain(a, 2, 'N', 'S')) << a;
        ASSERT_EQ(t.longitude, plain(b, 3, 'W', 'E')) << b;
    }
}

}  // namespace
