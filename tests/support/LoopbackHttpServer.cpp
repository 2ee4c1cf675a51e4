/*
 * The constructor is already listening when it starts the thread, so a client can connect as soon
 * as it returns. Run accepts a connection and passes it to Serve, which reads the request head,
 * counts the hit, copies the matching route and answers from that copy. A mutex guards the routes
 * and hit counts, which callers and the server thread share. Socket waits are short polls, so the
 * stopping flag is noticed soon and the destructor's join does not hang on a slow client.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace tt::test {

namespace {

// The longest a single wait lasts before the loop around it looks at the stopping flag again.
constexpr int kPollMs = 20;
// Connections are served in turn, so a client that never completes its request head would hold up
// the rest; after this time it is dropped.
constexpr auto kReadBudget = std::chrono::seconds(2);
// Tested before each read, so a head can grow past it by one 4096-byte buffer, to 20480 bytes at
// most.
constexpr std::size_t kMaxRequestHead = 16 * 1024;

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0) throw std::runtime_error("LoopbackHttpServer: socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenFd, 16) != 0 ||
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // A constructor that throws gets no destructor call, so the socket has to be closed here.
        close(listenFd);
        throw std::runtime_error("LoopbackHttpServer: could not listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    thread = std::thread([this] { Run(); });
}

// The join must come before the closes: until then the thread may still use the listening socket
// or add to the held ones. Afterwards the held list can be read without a lock.
LoopbackHttpServer::~LoopbackHttpServer() {
    stopping = true;
    thread.join();
    for (int fd : held) close(fd);
    close(listenFd);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// A second route for the same path replaces the first for later requests; an answer already under
// way keeps its own copy.
void LoopbackHttpServer::AddRoute(const std::string& path, Route route) {
    std::lock_guard lock(mutex);
    routes[path] = std::move(route);
}

void LoopbackHttpServer::AddBody(const std::string& path, int status, std::string body,
                                 std::string contentType) {
    Route route;
    route.status = status;
    route.body = std::move(body);
    route.contentType = std::move(contentType);
    AddRoute(path, std::move(route));
}

void LoopbackHttpServer::AddSilent(const std::string& path) {
    Route route;
    route.kind = Route::Kind::Silent;
    AddRoute(path, std::move(route));
}

// Only the size is stored; Serve produces the bytes piece by piece, so a huge body never sits in
// memory whole.
void LoopbackHttpServer::AddHuge(const std::string& path, std::size_t bytes, bool announceLength) {
    Route route;
    route.kind = Route::Kind::Huge;
    route.hugeBytes = bytes;
    route.announceLength = announceLength;
    AddRoute(path, std::move(route));
}

void LoopbackHttpServer::AddRedirect(const std::string& path, std::string location, int status) {
    Route route;
    route.kind = Route::Kind::Redirect;
    route.status = status;
    route.location = std::move(location);
    AddRoute(path, std::move(route));
}

// Looks up with find, so asking about a path that was never requested gives 0 and adds no entry.
// Silent and unknown paths are counted too.
int LoopbackHttpServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex);
    auto it = hits.find(path);
    return it == hits.end() ? 0 : it->second;
}

void LoopbackHttpServer::Run() {
    while (!stopping) {
        pollfd waiting{listenFd, POLLIN, 0};
        // A timeout and a failed poll both lead back to the stopping check.
        if (poll(&waiting, 1, kPollMs) <= 0) continue;
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) Serve(fd);
    }
}

// Sets path only on success. A stop, a timeout, an oversized head, a closed connection or a
// malformed first line gives false.
bool LoopbackHttpServer::ReadRequestPath(int fd, std::string& path) {
    std::string head;
    auto deadline = std::chrono::steady_clock::now() + kReadBudget;
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (stopping || head.size() > kMaxRequestHead || std::chrono::steady_clock::now() > deadline)
            return false;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, kPollMs) <= 0) continue;
        char buffer[4096];
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        // Zero means the client closed before its head was complete. A read that would block or
        // was interrupted is tried again.
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            return false;
        }
        head.append(buffer, std::size_t(got));
    }
    // "GET /path HTTP/1.1"
    auto first = head.find(' ');
    auto second = head.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) return false;
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from index 4 give "/a". A
    // query string stays part of the path and must be in the route's key as well.
    path = head.substr(first + 1, second - first - 1);
    return true;
}

// One send may take only part of the data, so this advances until nothing is left. False tells the
// caller to send no more on this connection.
bool LoopbackHttpServer::SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        if (stopping) return false;
        pollfd waiting{fd, POLLOUT, 0};
        if (poll(&waiting, 1, kPollMs) <= 0) continue;
        // Without this flag, writing to a connection the client has closed could raise SIGPIPE and
        // end the whole test process.
        ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;  // the client went away
        }
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

void LoopbackHttpServer::Serve(int fd) {
    std::string path;
    if (!ReadRequestPath(fd, path)) {
        close(fd);
        return;
    }
    Route route;
    {
        std::lock_guard lock(mutex);
        ++hits[path];
        auto it = routes.find(path);
        if (it != routes.end()) {
            // Copied so that the lock is not held while sending, which can be slow.
            route = it->second;
        } else {
            route.status = 404;
            route.body = "not found";
            route.contentType = "text/plain";
        }
    }
    if (route.kind == Route::Kind::Silent) {
        // Left open and unanswered while the thread goes on to serve other connections.
        held.push_back(fd);
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n";
    head += "Connection: close\r\n";
    switch (route.kind) {
        case Route::Kind::Body:
            head += "Content-Type: " + route.contentType + "\r\n";
            head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n\r\n";
            if (SendAll(fd, head.data(), head.size())) SendAll(fd, route.body.data(), route.body.size());
            break;
        case Route::Kind::Redirect:
            head += "Location: " + route.location + "\r\nContent-Length: 0\r\n\r\n";
            SendAll(fd, head.data(), head.size());
            break;
        case Route::Kind::Huge: {
            head += "Content-Type: application/octet-stream\r\n";
            // Without a length the client can tell the end of the body only by the connection
            // closing.
            if (route.announceLength) head += "Content-Length: " + std::to_string(route.hugeBytes) + "\r\n";
            head += "\r\n";
            if (!SendAll(fd, head.data(), head.size())) break;
            std::string chunk(64 * 1024, 'x');
            for (std::size_t left = route.hugeBytes; left > 0;) {
                // The last piece may be short: 150000 bytes go out as 65536, 65536 and 18928.
                std::size_t n = std::min(left, chunk.size());
                if (!SendAll(fd, chunk.data(), n)) break;
                left -= n;
            }
            break;
        }
        // Silent routes have already returned above; the case is here so that the switch names
        // each kind.
        case Route::Kind::Silent:
            break;
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

}  // namespace tt::test
