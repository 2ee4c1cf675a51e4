#pragma once
#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tt::test {

// A small HTTP/1.1 server for tests, on 127.0.0.1 with a port the system picks, answering on its own
// thread one connection at a time ("Connection: close"). Destroying it stops the thread and closes every
// socket, held ones included. Unknown paths answer 404.
class LoopbackHttpServer {
  public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return port; }
    // "http://127.0.0.1:<port>" + path
    std::string Url(const std::string& path) const;

    void AddBody(const std::string& path, int status, std::string body,
                 std::string contentType = "text/plain");
    // Reads the request and then never answers; the socket stays open until the server is destroyed.
    void AddSilent(const std::string& path);
    // `bytes` bytes of 'x'; with `announceLength` false there is no Content-Length (ends at close).
    void AddHuge(const std::string& path, std::size_t bytes, bool announceLength);
    void AddRedirect(const std::string& path, std::string location, int status = 302);

    // Requests read so far, by path.
    int Hits(const std::string& path) const;

  private:
    struct Route {
        enum class Kind { Body, Silent, Huge, Redirect } kind = Kind::Body;
        int status = 200;
        std::string body;
        std::string contentType;
        std::string location;
        std::size_t hugeBytes = 0;
        bool announceLength = true;
    };

    void Run();
    void Serve(int fd);
    bool ReadRequestPath(int fd, std::string& path);
    bool SendAll(int fd, const char* data, std::size_t size);
    void AddRoute(const std::string& path, Route route);

    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, Route> routes;
    std::map<std::string, int> hits;
    std::vector<int> held;  // server thread only
    std::thread thread;
};

}  // namespace tt::test
