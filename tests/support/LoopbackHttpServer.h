#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port), one thread per connection, for the tests that
// drive the real HTTP transport. The handler answers each request; a stalled answer reads on and
// never answers, until the client goes away.
class LoopbackHttpServer {
public:
    struct Request {
        std::string head;  // request line and headers
        std::string path;
        std::string body;
        std::string Header(const std::string& name) const;
    };
    struct Response {
        std::string status = "200 OK";
        std::string body;
        bool stall = false;
    };
    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool Ok() const { return port_ != 0; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Base() + path; }
    int Connections() const { return connections_; }
    // Stalled requests whose client closed the connection.
    int StalledClosedByClient() const { return stalledClosed_; }

private:
    void _Accept();
    bool _Read(int fd, std::string& into);
    void _Serve(int fd);

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> stalledClosed_{0};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> handlers_;
};
