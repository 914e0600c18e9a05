#pragma once
// What the key dispatcher and the prompt line keep between keys.

struct KeyState {
    float PanelRefresh = 0;  // a toggle shown on the status line changed: redraw it after the key
    float NetControl = 0;    // NETCON mode (Ctrl-N)
    // First slot shown on the LATEST, When-heard and Digipeaters lists and on
    // the POSITS list; the paging keys move them and the list screens read them.
    int ListFirst = 0;
    int PositsFirst = 0;
    int ListStep = 0;  // step of the last PgUp (-16) or PgDn (+16); 0 before either
};
