#pragma once
// A listening TCP socket on a free port of 127.0.0.1, for tests that play the
// far end of a network TNC: accept() on it takes the station's connection.

// The socket (close it when done) and its port; -1 when the system gives none.
int listen_on_loopback(int& port);
