// The station tables: overflow, ordering, ageing, clearing and the hourly counts.
#include "stations/tables.h"

#include <algorithm>
#include <random>

#include "packets/intake_fixture.h"

namespace {

using Tables = IntakeTest;

// Three digits keep these calls at four characters, so comparing the first four columns of a
// record compares the whole call.
std::string call(int n) { return "K" + text::zero_pad(n, 3); }

TEST_F(Tables, TheSixtiethStationDropsSlotOneWithItsCounts) {
    // Packets heard are counted in this column, under the slot of their station.
    p.tables.HourColumn = 2;
    for (int n = 1; n <= 59; ++n) hear(call(n) + ">BEACON:beacon number " + std::to_string(n));
    // A known station takes no new slot; its count goes to 2, which makes it recognisable when it
    // moves to slot 1.
    hear(call(2) + ">BEACON:heard twice");
    ASSERT_EQ(p.tables.LatestCount, 59);
    EXPECT_EQ(p.tables.HourlyCounts[2][2], 2);

    // The list holds 59 stations. Slot 1 is given up, the others move down by one, and the new
    // station takes slot 59, so LatestCount does not change.
    EXPECT_EQ(hear("N3NEW>BEACON:number sixty"), "New:");
    EXPECT_EQ(p.tables.LatestCount, 59);
    EXPECT_EQ(latest(59), "N3NEW     221200 number sixty");
    EXPECT_EQ(text::left(latest(1), 4), call(2)) << "slot 1 was dropped";
    EXPECT_EQ(text::rtrim(p.tables.LatestHeaders[1]), call(2) + ">BEACON:");
    EXPECT_EQ(p.tables.HourlyCounts[2][1], 2) << "the counts moved with their station";
    // K059 had a count of 1 in this slot. If it were not cleared when the station moved on, the
    // new one would start at 2.
    EXPECT_EQ(p.tables.HourlyCounts[2][59], 1);
    EXPECT_EQ(find_latest(p, station_key(call(1))), -1);
}

TEST_F(Tables, TheEightiethPositionDropsSlotOneAndReferencesFollow) {
    for (int n = 1; n <= 79; ++n) {
        hear(call(n) + ">TEKO:!4903.50N/07201.75W-Home " + std::to_string(n));
    }
    ASSERT_EQ(p.tables.PositCount, 79);
    // Distinct values in slot 5 show whether each of the side tables moves together with the list.
    // The period of 99 in slot 79 must go to slot 78 and must not be inherited by the new station.
    p.tables.PositMarks[5] = kTrue;
    p.tables.PositNextSend[5] = 1234;
    p.tables.PositPeriod[5] = 44;
    p.tables.PositPeriod[79] = 99;
    // Slot numbers kept outside the list have to be adjusted when slot 1 is dropped: 5 becomes 4
    // and 79 becomes 78. A reference to slot 1 itself becomes -1, and the hook is switched off
    // with it.
    p.tables.AlarmSlot = 5;
    p.tables.TrackedSlot = 1;
    p.selection.SelectedSlot = 79;
    p.selection.Hooked = kTrue;
    p.selection.HookedSlot = 1;

    EXPECT_EQ(hear("N3NEW>TEKO:!4903.50N/07201.75W-the eightieth"), "New:");
    EXPECT_EQ(p.tables.PositCount, 79);
    EXPECT_EQ(text::left(posit(79), 5), "N3NEW");
    EXPECT_EQ(p.tables.PositPeriod[79], 8);
    EXPECT_EQ(p.tables.PositNextSend[79], 0);
    EXPECT_EQ(text::left(posit(1), 4), call(2));
    EXPECT_EQ(text::left(posit(4), 4), call(5));
    EXPECT_NE(p.tables.PositMarks[4], 0) << "the mark moved with its station";
    EXPECT_EQ(p.tables.PositNextSend[4], 1234);
    EXPECT_EQ(p.tables.PositPeriod[4], 44);
    EXPECT_EQ(p.tables.PositPeriod[78], 99);
    EXPECT_EQ(p.tables.AlarmSlot, 4);
    EXPECT_EQ(p.tables.TrackedSlot, -1) << "the tracked station is gone";
    EXPECT_EQ(p.selection.SelectedSlot, 78);
    EXPECT_EQ(p.selection.HookedSlot, -1);
    EXPECT_EQ(p.selection.Hooked, 0);
}

TEST_F(Tables, AddingWritesTheDefaultRecords) {
    // Set before the slot is in use, to show that adding a position does not touch it.
    p.tables.PositMarks[1] = kTrue;
    EXPECT_EQ(add_posit(p, station_key("N3ABC")), 1);
    EXPECT_EQ(p.packets.StatusTag, "Add:");
    EXPECT_EQ(posit(1), "N3ABC     221200 @******/0000.00N/00000.00W/000/000");
    EXPECT_NE(p.tables.PositMarks[1], 0) << "a new slot's mark is left as it was";
    EXPECT_EQ(add_latest(p, station_key("N3ABC")), 1);
    EXPECT_EQ(latest(1), "N3ABC     221200 NEW");
    EXPECT_EQ(find_latest(p, "N3ABC     "), 1);
    EXPECT_EQ(find_posit(p, "N3ABC"), 1);
    // A shorter call is compared as if padded with blanks, so the beginning of another call is no
    // match.
    EXPECT_EQ(find_posit(p, "N3AB"), -1);
    // This station is found in slot 0, so callers must test for -1 and not for zero.
    EXPECT_EQ(find_latest(p, "N0TKO"), 0);
}

// Records heard at the given DDHHMM times, in slots 1.. of both lists.
void fill(TestStation& s, std::initializer_list<const char*> times) {
    int n = 0;
    for (const char* t : times) {
        ++n;
        s.p.tables.LatestList[n] = text::pad(call(n) + "      " + t + " beacon", kLatestWidth);
        s.p.tables.LatestHeaders[n] = call(n) + ">BEACON:";
        s.p.tables.HourlyCounts[1][n] = static_cast<std::int16_t>(n);
        s.p.tables.PositList[n] = text::pad(call(n) + "      " + t + " @******/", kPositWidth);
        s.p.tables.PositNextSend[n] = static_cast<float>(n);
    }
    s.p.tables.LatestCount = s.p.tables.PositCount = n;
}

TEST_F(Tables, OrderListsAcrossAMonthEndSortsTheNewMonthFirst) {
    // Ordering goes by the six digits alone, without knowledge of the month: 010100 comes before
    // 302300 and 312200 although it is the newest. K002 therefore moves from slot 2 to slot 1, and
    // K001 from 1 to 2.
    fill(*this, {"302300", "010100", "312200"});
    p.tables.AlarmSlot = 2;
    p.tables.TrackedSlot = 1;
    order_lists(p);
    EXPECT_EQ(text::cols(latest(1), 11, 16), "010100");
    EXPECT_EQ(text::cols(latest(2), 11, 16), "302300");
    EXPECT_EQ(text::cols(latest(3), 11, 16), "312200");
    EXPECT_EQ(text::rtrim(p.tables.LatestHeaders[1]), call(2) + ">BEACON:");
    EXPECT_EQ(p.tables.HourlyCounts[1][1], 2);
    EXPECT_EQ(text::left(posit(1), 4), call(2));
    EXPECT_EQ(p.tables.PositNextSend[1], 2);
    // The alarm was on K002 and tracking on K001; both slot numbers follow their stations through
    // the swap.
    EXPECT_EQ(p.tables.AlarmSlot, 1);
    EXPECT_EQ(p.tables.TrackedSlot, 2);
    EXPECT_EQ(text::left(latest(0), 5), "N0TKO") << "slot 0 never moves";
    EXPECT_EQ(text::rtrim(h.row(1)), "Ordering LATEST list with latest last.");
    EXPECT_EQ(text::rtrim(h.row(2)), "Now ordering POSITS list with latest last.");
}

TEST(TablesAgeing, KillOldBeaconsKeepsToday) {
    // In these cases the records dropped are those with a day number above today's. On day 2, days
    // 31 and 30 must belong to the month before and go, while day 01 stays. What is kept comes out
    // in order of time.
    struct Case {
        const char* name;
        int today;
        std::initializer_list<const char*> heard;
        std::vector<std::string> kept;
    } cases[] = {
        {"day 2", 2, {"311200", "021000", "301200", "012300"}, {"012300", "021000"}},
        {"day 1", 1, {"311200", "010800"}, {"010800"}},
        {"nothing old", 22, {"221000", "211000"}, {"211000", "221000"}},
    };
    for (const auto& c : cases) {
        TestStation s;
        s.p.core.Day = c.today;
        fill(s, c.heard);
        // A later page may no longer exist once the list is shorter, so the first slot shown must
        // return to 0.
        s.p.keys.ListFirst = 16;
        kill_old_beacons(s.p);
        ASSERT_EQ(s.p.tables.LatestCount, static_cast<int>(c.kept.size())) << c.name;
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(text::cols(s.latest(static_cast<int>(i) + 1), 11, 16), c.kept[i]) << c.name;
        }
        // Only the latest list is thinned out; the positions stay, however old.
        EXPECT_EQ(s.p.tables.PositCount, static_cast<int>(c.heard.size())) << c.name;
        EXPECT_EQ(s.p.keys.ListFirst, 0) << c.name;
    }
}

TEST_F(Tables, KilledStationsTakeTheirCountsAlong) {
    p.core.Day = 2;
    // The middle station is the old one, so K003 has to move from slot 2 + 1 down to slot 2,
    // bringing its count of 3 and its header.
    fill(*this, {"021000", "301200", "021100"});
    kill_old_beacons(p);
    ASSERT_EQ(p.tables.LatestCount, 2);
    EXPECT_EQ(p.tables.HourlyCounts[1][1], 1);
    EXPECT_EQ(p.tables.HourlyCounts[1][2], 3);
    EXPECT_EQ(text::rtrim(p.tables.LatestHeaders[2]), call(3) + ">BEACON:");
}

TEST_F(Tables, ClearListsKeepsThisStation) {
    fill(*this, {"221000", "221100"});
    p.tables.PositMarks[1] = kTrue;
    p.tables.AlarmSlot = 1;
    p.tables.TrackedSlot = 2;
    p.tables.LogPosition = 7;
    clear_lists(p);
    EXPECT_EQ(p.tables.LatestCount, 0);
    EXPECT_EQ(p.tables.PositCount, 0);
    EXPECT_EQ(latest(1), "");
    EXPECT_EQ(p.tables.HourlyCounts[1][2], 0);
    EXPECT_EQ(p.tables.PositMarks[1], 0);
    EXPECT_EQ(p.tables.AlarmSlot, -1);
    EXPECT_EQ(p.tables.TrackedSlot, -1);
    EXPECT_EQ(p.tables.LogPosition, 0);
    EXPECT_EQ(p.tables.HourColumn, 0);
    EXPECT_EQ(text::left(latest(0), 5), "N0TKO");
    EXPECT_EQ(text::left(posit(0), 5), "N0TKO");
    // The tables must be usable at once: the next station heard takes slot 1 as a new one.
    EXPECT_EQ(hear("N3ABC>BEACON:after the clear"), "New:");
    EXPECT_EQ(p.tables.LatestCount, 1);
}

TEST_F(Tables, AfterTwentyFourHoursTheNewestHourIsInColumnTwentyThree) {
    p.tables.LatestCount = 1;
    // After 24 steps, step s stands in column s - 1: step 24 in column 23 and step 2 in column 1.
    // Slot 0 of a column holds its hour, and slot 1 the step number written here as a count.
    for (int step = 1; step <= 24; ++step) {
        p.core.Hour = step % 24;
        hour_rollover(p);
        p.tables.HourlyCounts[p.tables.HourColumn][1] = static_cast<std::int16_t>(step);
    }
    EXPECT_EQ(p.tables.HourColumn, 23);
    EXPECT_EQ(p.tables.HourlyCounts[23][0], 0) << "hour 24 % 24";
    EXPECT_EQ(p.tables.HourlyCounts[1][0], 2) << "22 hours earlier";
    EXPECT_EQ(p.tables.HourlyCounts[1][1], 2);
    EXPECT_EQ(p.tables.HourlyCounts[22][1], 23);
    // One more hour stays in column 23, the older columns having made room, and its counts must be
    // cleared of the 24 written there before.
    hour_rollover(p);
    EXPECT_EQ(p.tables.HourlyCounts[23][1], 0) << "a new hour starts from nothing";
}

TEST_F(Tables, TheLogKeepsItsLastTenEntriesWhenFull) {
    h.fs().make_folder("LOGS");
    for (int n = 1; n <= 48; ++n) {
        // log_append() only makes room and moves LogPosition on; writing the entry at that
        // position is left to the caller.
        log_append(p);
        p.tables.AllBeaconList[p.tables.LogPosition] = "entry " + std::to_string(n);
    }
    ASSERT_EQ(p.tables.LogPosition, 48);
    // The full log keeps entries 40 to 48 in places 1 to 9 and leaves LogPosition at 10, the place
    // for the entry about to be written.
    log_append(p);
    EXPECT_EQ(p.tables.LogPosition, 10);
    EXPECT_EQ(p.tables.AllBeaconList[1], "entry 40");
    EXPECT_EQ(p.tables.AllBeaconList[9], "entry 48");
}

TEST_F(Tables, AFullTrackMemoryStartsAgainFromTheKnownPositions) {
    h.fs().make_folder("HSTS");
    fill(*this, {"221000", "221100", "221200"});
    for (int n = 1; n <= 198; ++n) track_append(p, "move " + std::to_string(n));
    ASSERT_EQ(p.tables.TrackCount, 198);
    // Entry 199 does not fit. The memory restarts with the records of the three known stations,
    // and the new entry follows as the fourth.
    track_append(p, "one more");
    EXPECT_EQ(p.tables.TrackCount, 4);
    EXPECT_EQ(p.tables.TrackMemory[1], p.tables.PositList[1]);
    EXPECT_EQ(p.tables.TrackMemory[3], p.tables.PositList[3]);
    EXPECT_EQ(text::rtrim(p.tables.TrackMemory[4]), "one more");
}

TEST_F(Tables, FindingAStationComparesTheFirstNineColumnsAsBlankPaddedText) {
    std::mt19937 random(60);
    const std::string letters = "AB1 -";
    auto text_of = [&](std::size_t most) {
        std::string s(random() % (most + 1), ' ');
        for (char& ch : s) ch = letters[random() % letters.size()];
        return s;
    };
    auto plain_find = [](const auto& table, int count, std::string_view key) {
        // The counts drawn below go up to one past the last slot, so the reference search stops at
        // the end of the table as the real one must.
        const int last = std::min(count, static_cast<int>(table.size()) - 1);
        for (int s = 0; s <= last; ++s) {
            bool same = true;
            for (int column = 1; column <= 9; ++column)
                same = same && text::at(table[static_cast<std::size_t>(s)], column) ==
                                   text::at(key, column);
            if (same) return s;
        }
        return -1;
    };
    for (int round = 0; round < 300; ++round) {
        // Few letters and short texts, so that matches, near misses and
        // records shorter than nine columns all occur.
        for (auto& record : p.tables.LatestList) record = text_of(12);
        for (auto& record : p.tables.PositList) record = text_of(12);
        p.tables.LatestCount = static_cast<int>(random() % (kMaxLatest + 2));
        p.tables.PositCount = static_cast<int>(random() % (kMaxPosits + 2));
        for (int k = 0; k < 20; ++k) {
            std::string key = text_of(11);
            // The 9 to 11 characters taken show that columns after the ninth are ignored.
            if (random() % 2) {
                // A record's own call, or one that differs from it in one column.
                key = text::left(p.tables.LatestList[random() % 40],
                                 9 + static_cast<int>(random() % 3));
                // Z is not among the letters used for the records, so a key changed this way
                // matches none of them and must give -1.
                if (random() % 2 && !key.empty())
                    key[random() % std::min<std::size_t>(key.size(), 9)] = 'Z';
            }
            EXPECT_EQ(find_latest(p, key),
                      plain_find(p.tables.LatestList, p.tables.LatestCount, key))
                << "[" << key << "]";
            EXPECT_EQ(find_posit(p, key), plain_find(p.tables.PositList, p.tables.PositCount, key))
                << "[" << key << "]";
        }
    }
}

TEST_F(Tables, FindingAStationAfterItsSlotMovedFindsTheFirstMatchingSlot) {
    std::mt19937 random(61);
    const std::string letters = "AB1 ";
    auto text_of = [&](std::size_t most) {
        std::string s(random() % (most + 1), ' ');
        for (char& ch : s) ch = letters[random() % letters.size()];
        return s;
    };
    // A second, independent way to compare: both sides are cut and padded to nine characters. The
    // counts below stay under the table size, so no limit is needed here.
    auto plain_find = [](const auto& table, int count, std::string_view key) {
        for (int s = 0; s <= count; ++s) {
            if (text::pad(text::left(table[static_cast<std::size_t>(s)], 9), 9) ==
                text::pad(text::left(key, 9), 9))
                return s;
        }
        return -1;
    };
    // Filled once, outside the rounds, so that the moves and swaps of all rounds add up.
    for (auto& record : p.tables.LatestList) record = text_of(12);
    for (auto& record : p.tables.PositList) record = text_of(12);
    for (int round = 0; round < 300; ++round) {
        // Full tables drop a slot, the ordering swaps two.
        const auto first = static_cast<std::size_t>(1 + random() % 5);
        p.tables.LatestList.close_gap(first, kMaxLatest);
        p.tables.PositList.close_gap(first, kMaxPosits);
        p.tables.LatestList.swap_slots(random() % kMaxLatest, random() % kMaxLatest);
        // Closing the gap emptied the last slot. The new text lies beyond the counts drawn here,
        // but the next round moves it down into the part that can be searched.
        p.tables.LatestList[kMaxLatest] = text_of(12);
        p.tables.PositList[kMaxPosits] = text_of(12);
        p.tables.LatestCount = static_cast<int>(random() % kMaxLatest);
        p.tables.PositCount = static_cast<int>(random() % kMaxPosits);
        for (int k = 0; k < 10; ++k) {
            // Taking a record as the key makes hits common, and short texts from four characters
            // repeat often, so the lowest matching slot has to be returned and not just any match.
            const std::string key = random() % 2 ? p.tables.LatestList[random() % 40] : text_of(11);
            EXPECT_EQ(find_latest(p, key),
                      plain_find(p.tables.LatestList, p.tables.LatestCount, key))
                << "[" << key << "]";
            EXPECT_EQ(find_posit(p, key), plain_find(p.tables.PositList, p.tables.PositCount, key))
                << "[" << key << "]";
        }
    }
}

}  // namespace
