/*
 * Runs a small HTTP server for tests: the constructor binds and listens, then starts a thread that
 * accepts a connection, reads one request, records it and sends back what the handler returns. The
 * thread and the test share the list of requests, guarded by a mutex, and a stop flag that both
 * the accept loop and the reader keep checking. The destructor sets the flag, joins the thread and
 * only then closes the sockets. A second small class just holds a bound port.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace testing_support {

namespace {

constexpr auto ReadLimit = std::chrono::seconds(5);

// Returns -1 on failure and then leaves port as it was.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so tests running side by side do not collide;
    // getsockname() reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // send() may take only part of the data, so the loop goes on from sent. MSG_NOSIGNAL turns
        // a write to a closed connection into an error return; without it SIGPIPE could end the
        // test process.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;  // the client hung up (it may have given up on purpose)
        sent += static_cast<size_t>(n);
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 302:
            return "Found";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

std::string lower(std::string s) {
    // The unsigned char parameter keeps bytes above 127 from reaching tolower() as negative
    // values, which is undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t\r");
    // " 12\r" gives b = 1 and e = 2, so "12"; a blank string has no b and becomes empty.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

std::string ReceivedRequest::header(const std::string& name) const {
    for (const auto& [n, v] : headers) {
        if (n == name) return v;
    }
    return {};
}

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = bindLoopback(port_);
    if (listenFd_ >= 0 && ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        // The -1 makes listening() false, keeps the thread from starting and stops the destructor
        // from closing the socket again.
        listenFd_ = -1;
    }
    // Started last, because run() uses the handler and listenFd_ at once.
    if (listenFd_ >= 0) thread_ = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer() {
    stopping_ = true;
    // The join must come before the closes: until then the thread may still poll listenFd_ or
    // append to hanging_, which has no lock.
    if (thread_.joinable()) thread_.join();
    for (int fd : hanging_) ::close(fd);
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ReceivedRequest> LocalHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void LocalHttpServer::run() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The timeout of 20 ms bounds how long an idle loop takes to notice stopping_.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ReceivedRequest request;
        if (!readRequest(fd, request)) {
            ::close(fd);
            continue;
        }
        {
            // Recorded before the reply goes out, so a client that has its answer finds its
            // request in requests(). The lock is released before the handler runs, so the handler
            // may call requests() itself.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        // Runs on the server thread, so state the handler shares with the test needs its own
        // synchronisation.
        Reply reply = handler_(request);
        if (reply.hang) {
            hanging_.push_back(fd);  // closed when the server goes away
            continue;
        }
        std::string out = reply.raw;
        if (out.empty()) {
            out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
            out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            for (const std::string& h : reply.headers) out += h + "\r\n";
            out += "Connection: close\r\n\r\n" + reply.body;
        }
        sendAll(fd, out);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}

bool LocalHttpServer::readRequest(int fd, ReceivedRequest& out) {
    // One deadline for the whole request, so a client that trickles bytes cannot stretch it.
    const auto deadline = std::chrono::steady_clock::now() + ReadLimit;
    std::string data;
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    char buf[16384];
    while (true) {
        if (headerEnd == std::string::npos) {
            // Searched from the start each time, as the four bytes may arrive split over two
            // recv() calls.
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string head = data.substr(0, headerEnd);
                size_t lineEnd = head.find("\r\n");
                std::string requestLine = head.substr(0, lineEnd);
                size_t sp1 = requestLine.find(' ');
                size_t sp2 = requestLine.find(' ', sp1 + 1);
                if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
                out.method = requestLine.substr(0, sp1);
                // "GET /a HTTP/1.1" has its spaces at 3 and 6, so the target is the 2 characters
                // from 4 on, "/a".
                out.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
                size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
                while (at < head.size()) {
                    size_t next = head.find("\r\n", at);
                    if (next == std::string::npos) next = head.size();
                    std::string line = head.substr(at, next - at);
                    size_t colon = line.find(':');
                    if (colon != std::string::npos) {
                        out.headers.emplace_back(lower(line.substr(0, colon)), trim(line.substr(colon + 1)));
                    }
                    at = next + 2;
                }
                std::string length = out.header("content-length");
                // Without the header the string is empty and strtoul() gives 0, so the request is
                // complete at the blank line.
                contentLength = std::strtoul(length.c_str(), nullptr, 10);
            }
        }
        // With headerEnd 40 and a length of 5, 49 bytes are needed; what lies beyond them is left
        // out of the body.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) {
            out.body = data.substr(headerEnd + 4, contentLength);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0 || stopping_) return false;
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of at most 50 ms, so that stopping_ and the deadline are checked again
        // even while the client is silent.
        if (::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50))) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, static_cast<size_t>(n));
    }
}

RefusingPort::RefusingPort() {
    fd_ = bindLoopback(port_);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace testing_support
