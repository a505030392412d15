#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// A request as the server read it off the socket.
struct ReceivedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
    std::string body;

    // The value of the first header with this (lower-case) name, empty when absent.
    std::string header(const std::string& name) const;
};

// What the server does with one request.
struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra "Name: value" lines
    bool hang = false;                 // keep the connection open and never answer
    std::string raw;                   // when set, sent instead of an HTTP answer
};

// A tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port, one connection at a time on its
// own thread. Enough HTTP to test a client against real sockets; every wait is bounded.
class LocalHttpServer {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool listening() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<ReceivedRequest> requests() const;

private:
    void run();
    bool readRequest(int fd, ReceivedRequest& out);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
    std::vector<int> hanging_;
    std::thread thread_;
};

// A port on 127.0.0.1 that is bound but not listening, so connecting to it is refused for as
// long as this object lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testing_support
