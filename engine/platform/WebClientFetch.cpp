// WebClient in the browser: the browser's fetch through emscripten, which keeps the page's own rules
// (same-origin, certificates). Its answers arrive between frames; Pump hands them to the requests, so
// a request finishes in a pump as it does with the native client.
#ifdef __EMSCRIPTEN__

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <string_view>

#include "engine/platform/Log.h"
#include "engine/platform/WebAddress.h"
#include "engine/platform/WebClient.h"

namespace tt {

namespace {}  // namespace

struct WebClient::Transfers {
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        emscripten_fetch_t* fetch = nullptr;
        bool answered = false;  // the browser called back; `fetch` holds the answer
        bool succeeded = false;
    };
    // A list, so a transfer's address (handed to the browser's callbacks) never moves.
    std::list<Transfer> active;

    static void Answered(emscripten_fetch_t* fetch, bool succeeded) {
        auto* transfer = static_cast<Transfer*>(fetch->userData);
        transfer->fetch = fetch;
        transfer->answered = true;
        transfer->succeeded = succeeded;
    }
    static void Succeeded(emscripten_fetch_t* fetch) { Answered(fetch, true); }
    static void Failed(emscripten_fetch_t* fetch) { Answered(fetch, false); }

    void Drop(std::list<Transfer>::iterator it) {
        if (it->fetch) emscripten_fetch_close(it->fetch);
        active.erase(it);
    }
};

WebClient::WebClient(WebLimits limits) : limits(limits), transfers(std::make_unique<Transfers>()) {}

WebClient::~WebClient() {
    while (!transfers->active.empty()) {
        auto it = transfers->active.begin();
        it->request->Finish("cancelled: the web client was closed");
        transfers->Drop(it);
    }
}

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url) {
    auto request = std::make_shared<WebRequest>(url);
    if (std::string why = RefusalBeforeSending(url, forcedOffline); !why.empty()) {
        request->Finish(why);
        return request;
    }
    auto& transfer = transfers->active.emplace_back();
    transfer.request = request;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = unsigned(limits.totalTimeout.count());
    attr.userData = &transfer;
    attr.onsuccess = &Transfers::Succeeded;
    attr.onerror = &Transfers::Failed;
    // The handle comes back in the callbacks too; kept here so a request dropped before its answer
    // is closed (which aborts it).
    transfer.fetch = emscripten_fetch(&attr, url.c_str());
    if (!transfer.fetch) {
        request->Finish("could not start the request");
        transfers->active.pop_back();
    }
    return request;
}

void WebClient::Pump() {
    for (auto it = transfers->active.begin(); it != transfers->active.end();) {
        auto next = std::next(it);
        Transfers::Transfer& transfer = *it;
        WebRequest& request = *transfer.request;
        if (request.abortRequested || request.IsDone()) {
            transfers->Drop(it);
        } else if (transfer.answered) {
            emscripten_fetch_t* fetch = transfer.fetch;
            request.status = fetch->status;
            std::string error;
            const auto* data = reinterpret_cast<const std::uint8_t*>(fetch->data);
            if (std::size_t(fetch->numBytes) > limits.maxBodyBytes) {
                error = "response too large";
            } else if (!transfer.succeeded && fetch->status == 0) {
                error = "could not reach the server";
            } else {
                // An HTTP error keeps the server's page, as the native client does.
                if (!transfer.succeeded) error = "HTTP " + std::to_string(fetch->status);
                if (data) request.body.assign(data, data + fetch->numBytes);
            }
            connectFailuresInRow = fetch->status == 0 && !transfer.succeeded ? connectFailuresInRow + 1 : 0;
            request.Finish(std::move(error));
            transfers->Drop(it);
        }
        it = next;
    }
}

bool WebClient::Reachable() const {
    return !forcedOffline && connectFailuresInRow < kConnectFailuresForOffline;
}

std::size_t WebClient::InFlight() const {
    return transfers->active.size();
}

}  // namespace tt

#endif  // __EMSCRIPTEN__
