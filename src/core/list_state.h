#pragma once
// Where the list screens stand: the slots shown on the current page and the
// list cursor.

// The first slots shown are KeyState::ListFirst and KeyState::PositsFirst,
// which the paging keys move.
struct ListState {
    int ListLast = 0;     // last LatestList slot shown on the L, W and D lists
    int PositsLast = 0;   // last PositList slot shown on the POSITS list
    float CursorX = 131;  // the list cursor's centre
    float CursorY = 62;
    bool JustShown = false;  // the POSITS list shows one symbol type only (J)
};
