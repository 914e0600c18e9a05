/*
 * Serves HTTP through libmicrohttpd from inside run(), with no thread of its own. The library
 * calls on_request() several times for one request: the body is gathered first, then the handler
 * is asked and send() queues its response. Event streams take another path: push() appends pending
 * bytes, read_stream() hands them to the library, and the connection sleeps in between. A request
 * answered "later" stays suspended until resume_held(), then reaches the handler again.
 */
#include "platform/posix/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

// Shared by streams_ and the library's Holder, so it stays valid for read_stream() after
// close_stream() has taken it out of the map. suspended has to match the library's state, since it
// decides whether a resume is due.
struct HttpServer::Stream {
    int id = 0;
    MHD_Connection* connection = nullptr;
    std::string pending;
    bool suspended = false;
    bool ended = false;
};

namespace {

// What a request has gathered until its last call comes.
struct Gathering {
    std::string body;
    bool too_large = false;
};

bool peer_is_loopback(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return false;
    const sockaddr* sa = info->client_addr;
    if (sa->sa_family == AF_INET) {
        sockaddr_in in{};
        std::memcpy(&in, sa, sizeof in);
        return (ntohl(in.sin_addr.s_addr) >> 24) == 127;
    }
    if (sa->sa_family == AF_INET6) {
        sockaddr_in6 in6{};
        std::memcpy(&in6, sa, sizeof in6);
        if (IN6_IS_ADDR_LOOPBACK(&in6.sin6_addr)) return true;
        // 127.x.x.x seen through a dual-stack socket.
        return IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr) && in6.sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// MHD_NO ends the library's walk, so pairs beyond the 200th are dropped. A key without a value is
// kept with an empty text.
MHD_Result add_pair(void* cls, MHD_ValueKind, const char* key, const char* value) {
    auto* pairs = static_cast<std::vector<std::pair<std::string, std::string>>*>(cls);
    if (pairs->size() >= 200) return MHD_NO;  // the memory limit keeps it far below
    std::string name = key ? key : "";
    pairs->emplace_back(std::move(name), value ? value : "");
    return MHD_YES;
}

MHD_Result add_header(void* cls, MHD_ValueKind kind, const char* key, const char* value) {
    const MHD_Result r = add_pair(cls, kind, key, value);
    auto* pairs = static_cast<std::vector<std::pair<std::string, std::string>>*>(cls);
    // HTTP header names ignore case, so they are stored in lower case for lookup. back() is the
    // new pair only when add_pair() took it.
    if (r == MHD_YES) {
        for (char& ch : pairs->back().first) {
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return r;
}

}  // namespace

struct HttpServer::Impl {
    HttpServer& owner;
    MHD_Daemon* daemon = nullptr;
    Limits limits;
    Handler handler;
    StreamClosed closed;
    int next_id = 1;
    bool stopping = false;
    std::vector<MHD_Connection*> held;  // answered "later", suspended until resume_held()

    explicit Impl(HttpServer& o) : owner(o) {}

    // A stream's holder, handed to the library as the reader's state.
    struct Holder {
        Impl* impl;
        std::shared_ptr<Stream> stream;
    };

    // Pending bytes go first, then the end mark. With neither, the connection is suspended;
    // returning 0 alone would have the library ask again and again.
    static ssize_t read_stream(void* cls, std::uint64_t, char* buf, std::size_t max) {
        Stream& s = *static_cast<Holder*>(cls)->stream;
        if (!s.pending.empty()) {
            const std::size_t n = std::min(max, s.pending.size());
            std::memcpy(buf, s.pending.data(), n);
            s.pending.erase(0, n);
            return static_cast<ssize_t>(n);
        }
        if (s.ended) return MHD_CONTENT_READER_END_OF_STREAM;
        // Nothing to send: the connection rests until push() wakes it.
        s.suspended = true;
        MHD_suspend_connection(s.connection);
        return 0;
    }

    // Runs when the library drops its last reference to the response. An id still in streams_
    // means that close_stream() did not end it (the client left, say), and only then is the closed
    // callback told. The entry is erased first, so the callback already sees the stream gone.
    static void free_stream(void* cls) {
        auto* holder = static_cast<Holder*>(cls);
        Impl* impl = holder->impl;
        const int id = holder->stream->id;
        delete holder;
        if (impl->stopping) return;
        auto found = impl->owner.streams_.find(id);
        if (found == impl->owner.streams_.end()) return;  // closed by us
        impl->owner.streams_.erase(found);
        if (impl->closed) impl->closed(id);
    }

    // Runs when a request ends, answered or broken off, and frees what on_request() allocated.
    static void completed(void*, MHD_Connection*, void** con_cls, MHD_RequestTerminationCode) {
        delete static_cast<Gathering*>(*con_cls);
        *con_cls = nullptr;
    }

    // The first call only allocates the Gathering, calls with upload data follow, and one with
    // *upload_size 0 completes the request. A resumed request comes in as such a last call with
    // the same Gathering.
    static MHD_Result on_request(void* cls, MHD_Connection* c, const char* url, const char* method,
                                 const char*, const char* upload, std::size_t* upload_size,
                                 void** con_cls) {
        Impl& impl = *static_cast<Impl*>(cls);
        auto* g = static_cast<Gathering*>(*con_cls);
        if (!g) {
            *con_cls = new Gathering;
            return MHD_YES;
        }
        if (*upload_size > 0) {
            // With a limit of 8192, 8000 bytes gathered and 300 more make 8300: the body is
            // dropped and the flag keeps later pieces out. The upload is still consumed to its
            // end, so that the handler can answer it.
            if (!g->too_large && g->body.size() + *upload_size <= impl.limits.body_bytes) {
                g->body.append(upload, *upload_size);
            } else {
                g->too_large = true;
                g->body.clear();
            }
            *upload_size = 0;
            return MHD_YES;
        }
        HttpRequest req;
        req.method = method ? method : "";
        req.path = url ? url : "";
        // Copied, not moved: a request answered "later" comes back here and needs its body again.
        req.body = g->body;
        req.body_too_large = g->too_large;
        req.from_loopback = peer_is_loopback(c);
        MHD_get_connection_values(c, MHD_HEADER_KIND, add_header, &req.headers);
        MHD_get_connection_values(c, MHD_GET_ARGUMENT_KIND, add_pair, &req.query);
        const int id = impl.next_id++;
        HttpResponse res = impl.handler(req, id);
        if (res.later) {
            // Asked again, with the same request, once resumed.
            MHD_suspend_connection(c);
            impl.held.push_back(c);
            return MHD_YES;
        }
        return impl.send(c, id, res);
    }

    MHD_Result send(MHD_Connection* c, int id, HttpResponse& res) {
        MHD_Response* r = nullptr;
        if (res.stream) {
            auto stream = std::make_shared<Stream>();
            stream->id = id;
            stream->connection = c;
            stream->pending = std::move(res.body);
            auto* holder = new Holder{this, stream};
            r = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, read_stream, holder,
                                                  free_stream);
            // free_stream() deletes the holder once a response exists; without one it is not
            // called, so the holder is deleted here.
            if (!r) {
                delete holder;
                return MHD_NO;
            }
            // Entered before queueing: if that fails, MHD_destroy_response() drops the last
            // reference and free_stream() takes the entry out again.
            owner.streams_[id] = stream;
        } else {
            // The library copies the body because res is gone before the bytes are sent.
            r = MHD_create_response_from_buffer(res.body.size(), res.body.data(),
                                                MHD_RESPMEM_MUST_COPY);
            if (!r) return MHD_NO;
        }
        for (const auto& [name, value] : res.headers)
            MHD_add_response_header(r, name.c_str(), value.c_str());
        const MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(res.status), r);
        // Gives up only our reference; a queued response lives until the library is done with it.
        MHD_destroy_response(r);
        return ok;
    }
};

// address and port are written only on success. "[::1]:8073" splits at "]:" into "::1" and "8073";
// other texts split at the last colon, and a host that still holds a colon is IPv6 without
// brackets and is refused.
bool parse_listen_address(const std::string& text, std::string& address, int& port,
                          std::string& error) {
    std::string host = "127.0.0.1";
    std::string port_text = text;
    if (!text.empty() && text[0] == '[') {
        const std::size_t close = text.find("]:");
        if (close == std::string::npos) {
            error = "write an IPv6 address as [ADDRESS]:PORT: " + text;
            return false;
        }
        host = text.substr(1, close - 1);
        port_text = text.substr(close + 2);
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        if (host.find(':') != std::string::npos) {
            error = "write an IPv6 address as [ADDRESS]:PORT: " + text;
            return false;
        }
        port_text = text.substr(colon + 1);
    }
    int value = 0;
    const auto [end, ec] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
    // The number has to reach the end of the text: "80x" is refused although from_chars() reads
    // 80.
    if (port_text.empty() || ec != std::errc() || end != port_text.data() + port_text.size() ||
        value < 1 || value > 65535) {
        error = "the web port must be [ADDRESS:]PORT with a port of 1 to 65535: " + text;
        return false;
    }
    in_addr v4{};
    in6_addr v6{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) != 1 &&
        ::inet_pton(AF_INET6, host.c_str(), &v6) != 1) {
        error = "the web address must be a numeric IPv4 or [IPv6] address: " + host;
        return false;
    }
    address = host;
    port = value;
    return true;
}

bool is_loopback_address(const std::string& address) {
    in_addr v4{};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

HttpServer::HttpServer() : impl_(std::make_unique<Impl>(*this)) {}

HttpServer::~HttpServer() {
    // Set first, because stopping the daemon destroys open responses and so calls free_stream(),
    // which then frees its holder but leaves the map and the closed callback alone.
    impl_->stopping = true;
    if (impl_->daemon) MHD_stop_daemon(impl_->daemon);
}

std::string HttpServer::open(const std::string& address, int port, const Limits& limits,
                             Handler handler, StreamClosed closed) {
    impl_->limits = limits;
    impl_->handler = std::move(handler);
    impl_->closed = std::move(closed);
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    const sockaddr* sa = nullptr;
    // No thread flag is given, so requests wait until run() is called. Event streams and held
    // requests need suspending to be allowed here.
    unsigned flags = MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    if (::inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<std::uint16_t>(port));
        sa = reinterpret_cast<const sockaddr*>(&v4);
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<std::uint16_t>(port));
        sa = reinterpret_cast<const sockaddr*>(&v6);
        flags |= MHD_USE_IPv6;
    } else {
        return address + " is not a numeric address";
    }
    // The options are variadic, so each value must have exactly the type its option expects: hence
    // the casts to unsigned, while the memory limit takes a size_t.
    impl_->daemon = MHD_start_daemon(
        flags, static_cast<std::uint16_t>(port), nullptr, nullptr, &Impl::on_request, impl_.get(),
        MHD_OPTION_SOCK_ADDR, sa, MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned>(limits.connections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned>(limits.per_address), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(limits.idle_seconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        limits.header_bytes, MHD_OPTION_NOTIFY_COMPLETED, &Impl::completed, nullptr,
        MHD_OPTION_END);
    if (!impl_->daemon) {
        // The library says no more; what it usually is, is the port.
        return "cannot listen on " + (sa == reinterpret_cast<const sockaddr*>(&v6)
                                          ? "[" + address + "]"
                                          : address) +
               ":" + std::to_string(port) + " (in use, or not an address of this machine)";
    }
    // With port 0 the system picks the port, so the bound one is read back.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(impl_->daemon, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : port;
    return {};
}

bool HttpServer::is_open() const { return impl_->daemon != nullptr; }

int HttpServer::poll_fd() const {
    if (!impl_->daemon) return -1;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(impl_->daemon, MHD_DAEMON_INFO_EPOLL_FD);
    return info ? info->epoll_fd : -1;
}

int HttpServer::ms_until_due() const {
    if (!impl_->daemon) return -1;
    MHD_UNSIGNED_LONG_LONG ms = 0;
    if (MHD_get_timeout(impl_->daemon, &ms) != MHD_YES) return -1;
    // Capped at one day (86400000 ms) so that the library's wider value fits an int.
    return static_cast<int>(std::min<MHD_UNSIGNED_LONG_LONG>(ms, 86400000));
}

void HttpServer::run() {
    if (impl_->daemon) MHD_run(impl_->daemon);
}

bool HttpServer::push(int stream_id, std::string_view bytes) {
    auto found = streams_.find(stream_id);
    if (found == streams_.end()) return false;
    Stream& s = *found->second;
    // With a backlog of 262144 and 262000 bytes unsent, 200 more make 262200 and the stream is
    // closed. The closed callback is not called for this; the false result tells the caller.
    if (s.pending.size() + bytes.size() > impl_->limits.stream_backlog) {
        close_stream(stream_id);
        return false;
    }
    s.pending.append(bytes);
    if (s.suspended) {
        // Cleared with the resume, so a second push() before the next run() does not resume a
        // connection already awake.
        s.suspended = false;
        MHD_resume_connection(s.connection);
    }
    return true;
}

void HttpServer::resume_held() {
    for (MHD_Connection* c : std::exchange(impl_->held, {})) MHD_resume_connection(c);
}

// Unsent bytes are dropped, and an unknown id is ignored. A sleeping connection has to be woken,
// or read_stream() would not be asked again and could not report the end.
void HttpServer::close_stream(int stream_id) {
    auto found = streams_.find(stream_id);
    if (found == streams_.end()) return;
    Stream& s = *found->second;
    s.ended = true;
    s.pending.clear();
    if (s.suspended) {
        s.suspended = false;
        MHD_resume_connection(s.connection);
    }
    streams_.erase(found);
}
