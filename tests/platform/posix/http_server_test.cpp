// The web server on a real socket, run the way the polling loop runs it:
// waiting on its descriptor, then run(). Clients here are plain sockets.
#include "platform/posix/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/posix/idle.h"

namespace {

using Clock = std::chrono::steady_clock;

// Talks to an HTTP server over loopback sockets, with server and clients taking turns on one
// thread. The fixture opens the server on a free port, records the requests its handler gets, and
// then alternates between running the server and collecting what the clients received until a
// condition holds. Since nothing runs in parallel, no client call may wait for the server to act.
// The cases cover plain requests, size limits, event streams, crowding and a port in use, and a
// last table checks how listen addresses are parsed.
class Client {
  public:
    explicit Client(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes the connection for a listening socket before the server accepts it,
        // so this blocking call can return although run() has not been called. The socket is made
        // non-blocking afterwards, so that take() returns when nothing has come.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Client() { close(); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Marks the socket as closed, so the destructor does nothing after an explicit close().
        fd_ = -1;
    }
    bool connected() const { return connected_; }
    void send(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the test program. The socket does not block, so what its buffer
            // cannot take is dropped: requests must stay small.
            const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    // What has come; sets closed when the server ended the connection.
    void take() {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                got.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            // 0 means the server ended the connection in order. A negative result, whether nothing
            // is waiting or the connection failed, leaves closed as it was.
            if (n == 0) closed = true;
            return;
        }
    }
    std::string got;
    bool closed = false;

  private:
    int fd_ = -1;
    bool connected_ = false;
};

// The handler looks at respond on every request, so a test may set it after open(). Without it the
// answer is "hello " and the path.
class Server : public ::testing::Test {
  protected:
    void open(HttpServer::Limits limits = {}) {
        // Port 0 lets the system pick a free one, which server.port() then reports.
        const std::string why = server.open(
            "127.0.0.1", 0, limits,
            [this](const HttpRequest& r, int id) {
                requests.push_back(r);
                HttpResponse res = respond ? respond(r, id) : HttpResponse{};
                if (!respond) res.body = "hello " + r.path;
                return res;
            },
            [this](int id) { closed_streams.push_back(id); });
        ASSERT_EQ(why, "");
    }
    // Runs the server as the loop does until `done` holds (10 s at most).
    bool serve_until(const std::function<bool()>& done, std::vector<Client*> clients) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            // The wait ends after 20 ms even if the server's descriptor stays quiet, so the
            // clients are still read and the deadline is checked.
            idle_wait({server.poll_fd()}, 20);
            server.run();
            for (Client* c : clients) c->take();
            if (done()) return true;
        }
        return false;
    }
    static bool answered(const Client& c) { return c.got.find("\r\n\r\n") != std::string::npos; }

    HttpServer server;
    std::vector<HttpRequest> requests;
    std::vector<int> closed_streams;
    std::function<HttpResponse(const HttpRequest&, int)> respond;
};

TEST_F(Server, ARequestReachesTheHandlerAsPlainValuesAndItsAnswerGoesBack) {
    open();
    Client c(server.port());
    ASSERT_TRUE(c.connected());
    // Connection: close makes the server hang up after its answer, so waiting for c.closed means
    // waiting for the whole answer. In the query, %3C and %3E are the escaped < and >, so the
    // handler must see "<b>".
    c.send("POST /api/keys?call=N0CALL&x=%3Cb%3E HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Thing: "
           "Some Value\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
    ASSERT_TRUE(serve_until([&] { return c.closed; }, {&c})) << c.got;
    ASSERT_EQ(requests.size(), 1u);
    const HttpRequest& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/keys");
    EXPECT_EQ(r.query_value("call"), "N0CALL");
    EXPECT_EQ(r.query_value("x"), "<b>");
    EXPECT_EQ(r.header("x-thing"), "Some Value");
    EXPECT_EQ(r.body, "hello");
    EXPECT_TRUE(r.from_loopback);
    EXPECT_EQ(c.got.rfind("HTTP/1.1 200", 0), 0u) << c.got;
    EXPECT_NE(c.got.find("\r\n\r\nhello /api/keys"), std::string::npos) << c.got;
}

TEST_F(Server, OversizedHeadersAndBodiesNeverReachTheHandlerWhole) {
    HttpServer::Limits limits;
    // The 8000 bytes of X-Big are well past 4096, and the 1000-byte body further down is ten times
    // its limit. The two are treated differently: the large header does not reach the handler,
    // while the large body does as a request with body_too_large set and nothing in body.
    limits.header_bytes = 4096;
    limits.body_bytes = 100;
    open(limits);
    Client big_header(server.port());
    big_header.send("GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(8000, 'a') + "\r\n\r\n");
    ASSERT_TRUE(serve_until([&] { return big_header.closed || answered(big_header); }, {&big_header}));
    EXPECT_TRUE(requests.empty()) << "a header past the limit is answered by the server itself";
    EXPECT_EQ(big_header.got.find("HTTP/1.1 200"), std::string::npos) << big_header.got;

    Client big_body(server.port());
    big_body.send("POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                  std::string(1000, 'b'));
    ASSERT_TRUE(serve_until([&] { return big_body.closed; }, {&big_body}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].body_too_large);
    EXPECT_EQ(requests[0].body, "");
}

TEST_F(Server, AnEventStreamCarriesWhatIsPushedUntilTheClientGoes) {
    open();
    int stream = 0;
    respond = [&](const HttpRequest&, int id) {
        HttpResponse r;
        r.stream = true;
        r.body = "first\n";
        stream = id;
        return r;
    };
    Client c(server.port());
    c.send("GET /api/events HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(serve_until([&] { return c.got.find("first\n") != std::string::npos; }, {&c}));
    EXPECT_EQ(server.open_streams(), 1u);
    ASSERT_TRUE(server.push(stream, "second\n"));
    ASSERT_TRUE(serve_until([&] { return c.got.find("second\n") != std::string::npos; }, {&c}));
    c.close();
    // The server learns of it when it next tries to write.
    ASSERT_TRUE(serve_until(
        [&] {
            // The first write after the client has closed can still succeed, as the refusal comes
            // back later. So the push is repeated until the server has noticed.
            server.push(stream, "anyone?\n");
            return !closed_streams.empty() || server.open_streams() == 0;
        },
        {}));
    EXPECT_FALSE(server.push(stream, "gone\n"));
}

TEST_F(Server, AStreamWhoseClientTakesNothingIsLetGo) {
    HttpServer::Limits limits;
    limits.stream_backlog = 1000;
    open(limits);
    int stream = 0;
    respond = [&](const HttpRequest&, int id) {
        HttpResponse r;
        r.stream = true;
        stream = id;
        return r;
    };
    Client c(server.port());
    c.send("GET /api/events HTTP/1.1\r\nHost: x\r\n\r\n");
    // The client is left out of the list on purpose: serve_until() would read from it and keep its
    // buffer from filling.
    ASSERT_TRUE(serve_until([&] { return stream != 0; }, {}));
    // The client reads nothing: the socket's buffers fill, then the backlog.
    bool refused = false;
    // Once the socket takes no more, two pieces of 900 bytes cannot both wait within a backlog of
    // 1000, so a push is refused. The count bounds the loop at 90 MB should that not happen.
    for (int i = 0; i < 100000 && !refused; ++i) {
        refused = !server.push(stream, std::string(900, 'x'));
        server.run();
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(server.open_streams(), 0u);
}

TEST_F(Server, ConnectionsPastTheLimitAndStalledClientsAreServedOnceTheyGo) {
    HttpServer::Limits limits;
    limits.connections = 16;
    // The clients share one address, so this limit is set as high as the total, or it could apply
    // before the one being tested.
    limits.per_address = 16;
    open(limits);
    // Half a header each, then nothing: they hold their places.
    std::vector<std::unique_ptr<Client>> stalled;
    // Twelve half requests leave 4 of the 16 places for the 200 connections that follow.
    for (int i = 0; i < 12; ++i) {
        stalled.push_back(std::make_unique<Client>(server.port()));
        stalled.back()->send("GET / HTTP/1.1\r\nHo");
    }
    // Far more than the limit: they wait for a place (the server takes no
    // more than its limit), and each run() still returns at once.
    std::vector<std::unique_ptr<Client>> flood;
    for (int i = 0; i < 200; ++i) flood.push_back(std::make_unique<Client>(server.port()));
    for (int i = 0; i < 50; ++i) {
        idle_wait({server.poll_fd()}, 1);
        server.run();
    }
    EXPECT_TRUE(requests.empty());
    // Closing both groups lets the server free their places, which the fresh client needs before
    // it can be answered.
    flood.clear();
    stalled.clear();
    Client fresh(server.port());
    fresh.send("GET /still HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(serve_until([&] { return fresh.closed; }, {&fresh}));
    EXPECT_NE(fresh.got.find("hello /still"), std::string::npos) << fresh.got;
    EXPECT_EQ(requests.size(), 1u) << "the stalled halves never became requests";
}

TEST_F(Server, APortInUseIsSaidAndNothingElseHappens) {
    open();
    HttpServer second;
    // The port is known to be taken because the fixture's server holds it. The callback for closed
    // streams is left out here, so it is optional.
    const std::string why = second.open("127.0.0.1", server.port(), {}, [](const HttpRequest&, int) {
        return HttpResponse{};
    });
    EXPECT_NE(why.find("cannot listen on 127.0.0.1:" + std::to_string(server.port())),
              std::string::npos)
        << why;
    EXPECT_FALSE(second.is_open());
    EXPECT_EQ(second.poll_fd(), -1);
    second.run();  // harmless
}

TEST(ListenAddress, PortsAndAddressesAsTheOptionTakesThem) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        int port;
    } cases[] = {
        {"8073", true, "127.0.0.1", 8073},      {"0.0.0.0:80", true, "0.0.0.0", 80},
        {"[::1]:8073", true, "::1", 8073},      {"192.168.1.5:65535", true, "192.168.1.5", 65535},
        {"0", false, "", 0},                    {"65536", false, "", 0},
        {"localhost:8073", false, "", 0},       {"8073x", false, "", 0},
        {"", false, "", 0},                     {"::1:8073", false, "", 0},
        {"[::1]8073", false, "", 0},            {"1.2.3.4:", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string address, error;
        int port = 0;
        EXPECT_EQ(parse_listen_address(c.text, address, port, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error, "") << c.text;
            continue;
        }
        EXPECT_EQ(address, c.address) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    EXPECT_TRUE(is_loopback_address("127.0.0.1"));
    EXPECT_TRUE(is_loopback_address("127.9.8.7"));
    EXPECT_TRUE(is_loopback_address("::1"));
    EXPECT_FALSE(is_loopback_address("0.0.0.0"));
    EXPECT_FALSE(is_loopback_address("::"));
    EXPECT_FALSE(is_loopback_address("192.168.1.5"));
}

}  // namespace
