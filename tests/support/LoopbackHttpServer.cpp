/*
 * Accepts local connections on one thread and serves each on its own thread: read the headers,
 * read the announced body, ask the handler, answer and close. Waits are polls of 20 ms, so the
 * loops notice stop_ soon after the destructor sets it.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

std::string LoopbackHttpServer::Request::Header(const std::string& name) const {
    // The leading line break keeps a name from matching inside another header; the match is
    // case-sensitive, and an absent header gives an empty string.
    auto at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    at += name.size() + 4;
    return head.substr(at, head.find("\r\n", at) - at);
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    // On failure port_ stays 0, Ok() is false and no thread starts.
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { _Accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop_ = true;
    // Joined first, since the acceptor adds to handlers_; serving a connection never takes mutex_,
    // so joining those threads under the lock cannot deadlock.
    if (acceptor_.joinable()) acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& t : handlers_) t.join();
    ::close(listen_);
}

void LoopbackHttpServer::_Accept() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        std::lock_guard lock(mutex_);
        handlers_.emplace_back([this, fd] { _Serve(fd); });
    }
}

// Reads with a short poll so the server can stop; false on end of stream or stop.
bool LoopbackHttpServer::_Read(int fd, std::string& into) {
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) == 0) continue;
        char buf[4096];
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got <= 0) return false;
        into.append(buf, static_cast<size_t>(got));
        return true;
    }
    return false;
}

void LoopbackHttpServer::_Serve(int fd) {
    std::string req;
    size_t end;
    while ((end = req.find("\r\n\r\n")) == std::string::npos)
        if (!_Read(fd, req)) return (void)::close(fd);
    Request r;
    // Keeps the last header's line break, which Header searches for as the end of a value.
    r.head = req.substr(0, end + 2);
    // Without a Content-Length atoi gets an empty string and gives 0: no body.
    size_t want = static_cast<size_t>(std::atoi(r.Header("Content-Length").c_str()));
    while (req.size() < end + 4 + want)
        if (!_Read(fd, req)) return (void)::close(fd);
    r.body = req.substr(end + 4, want);
    r.path = r.head.substr(r.head.find(' ') + 1);
    r.path = r.path.substr(0, r.path.find(' '));

    Response answer = handler_(r);
    if (answer.stall) {
        std::string more;
        while (_Read(fd, more)) {
        }
        // _Read also ends when the server stops, which must not count as a client leaving.
        if (!stop_) ++stalledClosed_;
    } else {
        std::string out = "HTTP/1.1 " + answer.status + "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + answer.body;
        (void)::write(fd, out.data(), out.size());
    }
    ::close(fd);
}
