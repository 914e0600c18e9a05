#pragma once
// A request to the station's web page and its answer, as plain values: the
// server (platform/posix/http_server.h) fills in the one and sends the other,
// so that everything in between can be driven by a test without a socket.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query, still percent-decoded by the server
    std::vector<std::pair<std::string, std::string>> query;    // decoded name, value
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    // More body came than the server takes; body holds none of it.
    bool body_too_large = false;
    // The peer is this machine (127.0.0.0/8 or ::1).
    bool from_loopback = false;

    // The first header of that name (lower case), or "".
    std::string header(std::string_view name) const;
    // The first query value of that name, or "".
    std::string query_value(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // An event stream: body is what is sent first, and the connection stays
    // open for what the server is given later for it (HttpServer::push).
    bool stream = false;
    // Not now: the server holds the request and hands it over again after
    // resume_held() (the station is busy where it cannot take a change).
    bool later = false;

    void set_header(std::string name, std::string value);
    std::string header(std::string_view name) const;
};
