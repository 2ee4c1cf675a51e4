#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tt {

// One download started by WebClient::Get. It holds only its result, so it may outlive the client; a
// routine waits for it with WaitUntil([&]{ return request->IsDone(); }).
class WebRequest {
  public:
    explicit WebRequest(std::string url) : url(std::move(url)) {}

    const std::string& Url() const { return url; }
    bool IsDone() const { return done; }
    // Empty on success; otherwise why it failed ("HTTP 404", "response too large", a transfer message).
    const std::string& Error() const { return error; }
    bool Succeeded() const { return done && error.empty(); }
    // The HTTP status of the last answer, 0 when no answer came.
    long Status() const { return status; }

    const std::vector<std::uint8_t>& Bytes() const { return body; }
    std::string Text() const { return std::string(body.begin(), body.end()); }

    // Ends the request at once with the error "aborted"; the client drops the transfer on its next pump.
    void Abort();

  private:
    friend class WebClient;

    void Finish(std::string errorText);

    std::string url;
    std::vector<std::uint8_t> body;
    std::string error;
    long status = 0;
    bool done = false;
    bool abortRequested = false;
};

}  // namespace tt
