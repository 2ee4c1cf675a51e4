#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/platform/WebRequest.h"

namespace tt {

struct WebLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    long maxRedirects = 5;
};

// Downloads over http and https, driven by Pump() once a frame on the main thread; nothing here blocks
// and no thread is started. Requests in flight when the client is destroyed end with an error.
class WebClient {
  public:
    explicit WebClient(WebLimits limits = {});
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Always returns a request; one that cannot start (scheme, offline) is already done with its error.
    std::shared_ptr<WebRequest> Get(const std::string& url);

    // Moves every transfer on as far as it can without waiting, and finishes the completed ones.
    void Pump();

    // The game's "has a network connection": false when forced offline, or when the last
    // kConnectFailuresForOffline requests that went out all failed to reach any server (no name, refused,
    // connect timeout). Any answer from a server, even an HTTP error, makes it true again. Nothing is
    // probed in the background and requests are still sent while unreachable, so it can recover.
    bool Reachable() const;
    void ForceOffline(bool offline) { forcedOffline = offline; }
    bool ForcedOffline() const { return forcedOffline; }

    std::size_t InFlight() const;
    const WebLimits& Limits() const { return limits; }

    static constexpr int kConnectFailuresForOffline = 2;

  private:
    struct Transfers;

    WebLimits limits;
    std::unique_ptr<Transfers> transfers;
    bool forcedOffline = false;
    int connectFailuresInRow = 0;
};

}  // namespace tt
