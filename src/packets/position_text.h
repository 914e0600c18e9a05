#pragma once
// The PositionText: a position as fixed-width text (DDMM.mmN/DDDMM.mmW), and
// back. Longitudes are degrees west positive throughout the program.

#include <string>
#include <string_view>

struct PositionTexts {
    std::string latitude;   // 8 characters: DDMM.mm and N or S
    std::string longitude;  // 9 characters: DDDMM.mm and W or E
};

struct GeoPosition {
    float latitude = 0;   // north positive
    float longitude = 0;  // west positive
};

// Minutes are cut to two decimals, never rounded, from the 32-bit value; a
// minute value with fewer decimals is padded with blanks ("30.5 ", "30   ").
PositionTexts position_to_text(float latitude, float longitude);

// Reads columns 26-43 of a PositList record. Blanked minute digits read as
// absent. A latitude whose hemisphere column is neither N nor S reads as
// north, as a longitude whose column is not E reads as west.
GeoPosition text_to_position(std::string_view record);
