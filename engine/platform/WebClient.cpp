/*
 * Runs downloads side by side on one curl multi handle. Get puts an entry in the active list and
 * hands its easy handle to curl; Pump lets curl move data, during which Write fills the request's
 * body, then turns curl's completion messages into a status and an error and drops the entry. The
 * caller and the entry share the request, so it can be done (aborted) while its transfer still
 * exists; the next Pump removes that. The request state has no lock, so all calls belong on one
 * thread.
 */
#include "engine/platform/WebClient.h"

// The browser build fetches through the browser instead (WebClientFetch.cpp).
#ifndef __EMSCRIPTEN__

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <list>
#include <mutex>
#include <string_view>

#include "engine/platform/Log.h"
#include "engine/platform/WebAddress.h"

namespace tt {

namespace {

#ifdef CURL_WRITEFUNC_ERROR
constexpr size_t kWriteRefused = CURL_WRITEFUNC_ERROR;
#else
// Any return other than the number of bytes offered makes curl fail the transfer, so 0 serves
// where the constant is not defined.
constexpr size_t kWriteRefused = 0;
#endif

// Global initialisation happens once per process, however many clients exist, and its result is
// remembered, so a failure is not retried.
bool CurlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!ready) Log::Error("WebClient: the transfer library could not be initialised");
    });
    return ready;
}

bool IsConnectFailure(CURLcode result, CURL* easy) {
    if (result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY ||
        result == CURLE_COULDNT_CONNECT)
        return true;
    // curl uses one code for both the connect and the total timeout. A connect time of 0 means no
    // connection was made; a server that accepted and was then too slow counts as reached.
    if (result != CURLE_OPERATION_TIMEDOUT) return false;
    curl_off_t connectTime = 0;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
    return connectTime == 0;
}

}  // namespace

struct WebClient::Transfers {
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        CURL* easy = nullptr;
        std::size_t maxBodyBytes = 0;
        // Set by Write, because curl itself then reports only a general write error.
        bool tooLarge = false;
        // curl writes its message here, so it must live as long as the easy handle. It starts
        // empty, which Pump takes as "no message".
        char errorText[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    bool started = false;

    // The transfer library starts at the first request: a run that asks nothing of the network never
    // loads its encryption tables.
    bool Start() {
        if (!started) {
            // Set before the attempt, so a failed start is logged once and later requests fail
            // without trying again.
            started = true;
            if (CurlReady()) multi = curl_multi_init();
            if (!multi) Log::Error("WebClient: could not start; every request will fail");
        }
        return multi != nullptr;
    }
    // A list, so a transfer's address (handed to curl's callbacks) never moves.
    std::list<Transfer> active;

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        size_t bytes = size * count;
        if (transfer.request->IsDone()) return kWriteRefused;  // aborted meanwhile
        auto& body = transfer.request->body;
        // The body never exceeds the limit, so the subtraction cannot wrap. With a limit of 100
        // and 90 bytes held, a chunk of 10 fits and one of 11 is refused whole.
        if (bytes > transfer.maxBodyBytes - body.size()) {
            transfer.tooLarge = true;
            return kWriteRefused;
        }
        body.insert(body.end(), data, data + bytes);
        return bytes;
    }

    // The handle leaves the multi handle before it is freed, and the entry goes last because curl
    // holds pointers into it.
    void Drop(std::list<Transfer>::iterator it) {
        curl_multi_remove_handle(multi, it->easy);
        curl_easy_cleanup(it->easy);
        active.erase(it);
    }
};

WebClient::WebClient(WebLimits limits) : limits(limits), transfers(std::make_unique<Transfers>()) {}

WebClient::~WebClient() {
    while (!transfers->active.empty()) {
        auto it = transfers->active.begin();
        // Finish ignores a request that is already done, so an aborted one keeps its own error.
        it->request->Finish("cancelled: the web client was closed");
        transfers->Drop(it);
    }
    // Comes after the loop: the easy handles must be removed before the multi handle is cleaned
    // up.
    if (transfers->multi) curl_multi_cleanup(transfers->multi);
}

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url) {
    auto request = std::make_shared<WebRequest>(url);
    if (std::string why = RefusalBeforeSending(url, forcedOffline); !why.empty()) {
        request->Finish(why);
        return request;
    }
    CURL* easy = transfers->Start() ? curl_easy_init() : nullptr;
    if (!easy) {
        request->Finish("web client unavailable");
        return request;
    }

    // Created before the options are set, since curl is given its address below.
    auto& transfer = transfers->active.emplace_back();
    transfer.request = request;
    transfer.easy = easy;
    transfer.maxBodyBytes = limits.maxBodyBytes;

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // RefusalBeforeSending sees only the first address, so curl has to check the scheme of each
    // redirect.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeout.count()));
    // Covers the whole transfer, connecting included.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(limits.totalTimeout.count()));
    // Refuses early when the server announces a length; the write callback enforces it in any case.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
    // No signals: a name lookup timeout must not raise SIGALRM in a game process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "ToothTown/" TT_VERSION);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfers::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);

    if (curl_multi_add_handle(transfers->multi, easy) != CURLM_OK) {
        request->Finish("could not start the request");
        // Not Drop, because the handle was never added to the multi handle. The entry is still the
        // last in the list.
        curl_easy_cleanup(easy);
        transfers->active.pop_back();
    }
    return request;
}

void WebClient::Pump() {
    if (!transfers->multi) return;
    for (auto it = transfers->active.begin(); it != transfers->active.end();) {
        // Taken first, because Drop erases the node `it` points to.
        auto next = std::next(it);
        if (it->request->abortRequested) transfers->Drop(it);
        it = next;
    }
    if (transfers->active.empty()) return;

    int running = 0;
    curl_multi_perform(transfers->multi, &running);

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(transfers->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        // Copied out now: the message is no longer valid once Drop removes the handle.
        CURLcode result = message->data.result;
        char* privateData = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
        auto* transfer = reinterpret_cast<Transfers::Transfer*>(privateData);
        // Drop needs a list iterator, while curl returns only the entry's address.
        auto it = std::find_if(transfers->active.begin(), transfers->active.end(),
                               [&](const Transfers::Transfer& t) { return &t == transfer; });
        WebRequest& request = *transfer->request;
        if (request.IsDone()) {  // aborted during this pump
            transfers->Drop(it);
            continue;
        }

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        request.status = status;

        std::string error;
        // Tested before the general failure, which would otherwise hide the reason behind curl's
        // write error.
        if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            error = "response too large";
        } else if (result == CURLE_UNSUPPORTED_PROTOCOL) {
            error = "scheme not allowed";
        } else if (result != CURLE_OK) {
            error = transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(result);
        } else if (status >= 400) {
            error = "HTTP " + std::to_string(status);
        }
        // A body cut short is not the resource; an HTTP error keeps the server's page.
        if (result != CURLE_OK) request.body.clear();

        // Two connect failures in a row make Reachable false, and any other outcome, such as a
        // 404, resets the count. It must run before Drop, as it still queries the easy handle.
        connectFailuresInRow = IsConnectFailure(result, easy) ? connectFailuresInRow + 1 : 0;
        request.Finish(std::move(error));
        transfers->Drop(it);
    }
}

bool WebClient::Reachable() const {
    return !forcedOffline && connectFailuresInRow < kConnectFailuresForOffline;
}

std::size_t WebClient::InFlight() const {
    // An aborted request is counted until the next Pump drops it.
    return transfers->active.size();
}

}  // namespace tt

#endif  // __EMSCRIPTEN__
