// Where a record's text ends, found sixteen characters at a time, against
// the plain trim of the text rules.
#include "packets/record_end.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/text.h"

namespace {

TEST(RecordEnd, EndsWhereThePlainTrimEnds) {
    std::mt19937 rng(23);
    // Mostly blanks, so that the runs of them cross the sixteen-character steps.
    const std::string alphabet = "      A z9\t";
    for (int round = 0; round < 20000; ++round) {
        std::string record(rng() % 131, ' ');
        const std::size_t text_length = record.empty() ? 0 : rng() % (record.size() + 1);
        for (std::size_t i = 0; i < text_length; ++i) record[i] = alphabet[rng() % alphabet.size()];
        const std::string_view trimmed = record_end::trimmed(record);
        ASSERT_EQ(trimmed, text::rtrim_view(record)) << "record \"" << record << "\"";
        ASSERT_EQ(trimmed.data(), record.data()) << "record \"" << record << "\"";
    }
    EXPECT_EQ(record_end::trimmed(""), "");
    EXPECT_EQ(record_end::trimmed(std::string(120, ' ')), "");
    EXPECT_EQ(record_end::trimmed(std::string(15, ' ') + "x" + std::string(16, ' ')),
              std::string(15, ' ') + "x");
}

}  // namespace
