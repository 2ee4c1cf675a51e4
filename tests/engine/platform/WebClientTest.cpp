/*
 * Runs WebClient against a small HTTP server on the loopback address, so no outside network is
 * needed. The fixture gives the server a fixed set of paths, such as good answers, error pages,
 * oversized bodies, redirects and one that never replies; each test makes its own client, calls
 * Get and then pumps it through Await until the request is done. A request is a shared object
 * whose status, error and body are read after that. The tests pin down which failures are reported
 * at once, which need pumping, and which of them count against Reachable.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/platform/WebClient.h"
#include "support/LoopbackHttpServer.h"

namespace tt {
namespace {

using namespace std::chrono_literals;

// Pumps the way a frame loop does, bounded so a hung transfer fails the test instead of hanging it.
bool Await(WebClient& client, const WebRequest& request, std::chrono::milliseconds limit = 5s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        client.Pump();
        std::this_thread::sleep_for(2ms);
    }
    // Asked again instead of returning false after the loop, so a request that finishes in the
    // last pump still counts even if the deadline has passed.
    return request.IsDone();
}

class WebClientTest : public ::testing::Test {
  protected:
    WebClientTest() {
        server.AddBody("/text", 200, "Tooth Town says hello");
        server.AddBody("/missing-page", 404, "no such page");
        server.AddBody("/broken", 500, "server fault");
        server.AddSilent("/silent");
        // Both huge bodies are 3 MiB, three times what SmallLimits allows, and differ only in the
        // last flag, so the size limit is tested along both ways of sending.
        server.AddHuge("/huge-sized", 3 * 1024 * 1024, true);
        server.AddHuge("/huge-unsized", 3 * 1024 * 1024, false);
        server.AddRedirect("/moved", server.Url("/text"));
        server.AddRedirect("/to-file", "file:///etc/passwd");
        // Points at this server's own port.
        server.AddRedirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x");
        // Redirects to itself, so only the client's redirect limit can end it.
        server.AddRedirect("/loop", server.Url("/loop"));
    }

    static WebLimits SmallLimits() {
        WebLimits limits;
        limits.maxBodyBytes = 1024 * 1024;
        // Both timeouts are shorter than Await's default of 5 s, so a stuck transfer ends with the
        // client's own error before Await gives up.
        limits.connectTimeout = 2s;
        limits.totalTimeout = 3s;
        return limits;
    }

    // Each test gets a new fixture and so a new server with hit counts of its own. Clients are
    // locals of the test body and are destroyed before it.
    test::LoopbackHttpServer server;
};

TEST_F(WebClientTest, DeliversTextAndBinaryBodiesIntact) {
    std::string binary;
    // 7 shares no factor with 256, so each run of 256 steps yields every byte value once, and 4096
    // steps make 16 such runs.
    for (int i = 0; i < 4096; ++i) binary.push_back(char(i * 7 % 256));  // NULs and high bytes included
    server.AddBody("/icon.png", 200, binary, "image/png");
    WebClient client(SmallLimits());

    auto text = client.Get(server.Url("/text"));
    auto bytes = client.Get(server.Url("/icon.png"));
    auto moved = client.Get(server.Url("/moved"));
    // Get only starts a transfer; even a loopback answer is not seen before the first Pump.
    EXPECT_FALSE(text->IsDone());
    // All three requests are in flight on one client. Await pumps the client, not one request, so
    // the later two may already be done when their turn comes.
    ASSERT_TRUE(Await(client, *text));
    ASSERT_TRUE(Await(client, *bytes));
    ASSERT_TRUE(Await(client, *moved));

    EXPECT_EQ(text->Error(), "");
    EXPECT_TRUE(text->Succeeded());
    EXPECT_EQ(text->Status(), 200);
    EXPECT_EQ(text->Text(), "Tooth Town says hello");
    EXPECT_EQ(bytes->Error(), "");
    EXPECT_EQ(std::vector<std::uint8_t>(binary.begin(), binary.end()), bytes->Bytes());
    EXPECT_EQ(moved->Error(), "");
    EXPECT_EQ(moved->Text(), "Tooth Town says hello");
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(WebClientTest, FailedTransfersCarryAClearError) {
    struct Case {
        const char* path;
        const char* error;  // contained in Error()
        // The last status received. A refused redirect therefore reports its own 302, and an
        // oversized body still reports 200.
        long status;
        // An error page stays readable, while the body of an oversized or refused answer is
        // dropped.
        bool keepsBody;
    };
    const Case cases[] = {
        {"/missing-page", "HTTP 404", 404, true},
        {"/broken", "HTTP 500", 500, true},
        {"/huge-sized", "response too large", 200, false},
        {"/huge-unsized", "response too large", 200, false},
        {"/to-file", "scheme not allowed", 302, false},
        {"/to-ftp", "scheme not allowed", 302, false},
        {"/loop", "redirects", 302, false},
    };
    WebClient client(SmallLimits());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = client.Get(server.Url(c.path));
        ASSERT_TRUE(Await(client, *request));
        EXPECT_NE(request->Error().find(c.error), std::string::npos) << request->Error();
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(request->Status(), c.status);
        EXPECT_EQ(!request->Bytes().empty(), c.keepsBody);
        EXPECT_LE(request->Bytes().size(), client.Limits().maxBodyBytes);
    }
    // The other scheme's target was never contacted on our side either.
    EXPECT_EQ(server.Hits("/x"), 0);
    // All these failures came after a server had answered, so none counts towards being offline.
    EXPECT_TRUE(client.Reachable());
}

TEST_F(WebClientTest, RefusesOtherSchemesAtOnce) {
    // "httpx" shows that comparing only the first four letters would not be enough. The last entry
    // has an explicit length to keep its NUL; cut there, it would pass for a plain http address.
    const std::string refused[] = {
        "file:///etc/passwd",  "ftp://127.0.0.1/",
        "gopher://127.0.0.1/", "javascript:alert(1)",
        "127.0.0.1/text",      "",
        "httpx://127.0.0.1/",  std::string("http://127.0.0.1/\0file:///etc/passwd", 37),
    };
    WebClient client;
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        auto request = client.Get(url);
        // Done without a single Pump, so callers must be ready for a request that is finished when
        // Get returns.
        EXPECT_TRUE(request->IsDone());
        EXPECT_FALSE(request->Error().empty());
        EXPECT_EQ(request->Status(), 0);
    }
    EXPECT_EQ(client.Get("file:///etc/passwd")->Error(), "scheme not allowed");
    EXPECT_EQ(client.InFlight(), 0u);

    auto upper = client.Get(server.Url("/text").replace(0, 4, "HTTP"));
    ASSERT_TRUE(Await(client, *upper));
    EXPECT_EQ(upper->Error(), "");
}

TEST_F(WebClientTest, SilentServerEndsWithATimeoutWithinTheTotalTime) {
    WebLimits limits = SmallLimits();
    limits.totalTimeout = 300ms;
    WebClient client(limits);
    auto request = client.Get(server.Url("/silent"));
    // The limit here is far above the client's 300 ms, so the request ends through the client's
    // timeout and not through the loop's deadline.
    ASSERT_TRUE(Await(client, *request, 5s));
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
    EXPECT_EQ(request->Status(), 0);
    // The server answered the connection, so the network is not the problem.
    EXPECT_TRUE(client.Reachable());
}

TEST_F(WebClientTest, ForcedOfflineRefusesAtOnceUntilLifted) {
    WebClient client;
    client.ForceOffline(true);
    EXPECT_FALSE(client.Reachable());
    auto request = client.Get(server.Url("/text"));
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "offline");
    // Gives a request that had been queued by mistake its chance to go out before the hits are
    // counted.
    client.Pump();
    EXPECT_EQ(server.Hits("/text"), 0);

    client.ForceOffline(false);
    EXPECT_TRUE(client.Reachable());
    auto again = client.Get(server.Url("/text"));
    ASSERT_TRUE(Await(client, *again));
    EXPECT_EQ(again->Error(), "");
}

TEST_F(WebClientTest, ReachabilityFollowsConnectFailuresInARow) {
    // A bound socket that does not listen: connecting to it is refused, and nobody else can take the port.
    int closedFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(closedFd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero here, which lets the system choose a free one; getsockname then reads
    // it back for the address below.
    ASSERT_EQ(bind(closedFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(closedFd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::string refusedUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    WebClient client(SmallLimits());
    for (int i = 0; i < WebClient::kConnectFailuresForOffline; ++i) {
        EXPECT_TRUE(client.Reachable()) << "after " << i << " failures";
        // The requests run one after another, so the failures come in a row with no answer in
        // between. Reachable must stay true until the last of them.
        auto request = client.Get(refusedUrl);
        ASSERT_TRUE(Await(client, *request));
        EXPECT_FALSE(request->Error().empty());
    }
    EXPECT_FALSE(client.Reachable());

    // An HTTP error is still an answer from a server.
    auto answered = client.Get(server.Url("/missing-page"));
    // Being unreachable does not stop Get from trying, unlike ForceOffline, and a single answer is
    // enough to make the client reachable again.
    ASSERT_TRUE(Await(client, *answered));
    EXPECT_TRUE(client.Reachable());
    // Held open until now, since closing it earlier would free the port for another process.
    close(closedFd);
}

TEST_F(WebClientTest, AbortEndsTheRequestAtOnce) {
    WebClient client(SmallLimits());
    auto request = client.Get(server.Url("/silent"));
    // Lets the transfer get under way, so that Abort acts on a running request.
    for (int i = 0; i < 5; ++i) client.Pump();
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "aborted");
    // The client may still be holding the aborted transfer; this pump must let it go without
    // replacing the error.
    client.Pump();
    EXPECT_EQ(client.InFlight(), 0u);
    EXPECT_EQ(request->Error(), "aborted");
}

TEST_F(WebClientTest, RequestsOutliveAClientDestroyedMidTransfer) {
    auto client = std::make_unique<WebClient>(SmallLimits());
    auto silent = client->Get(server.Url("/silent"));
    auto huge = client->Get(server.Url("/huge-unsized"));
    for (int i = 0; i < 20; ++i) {
        client->Pump();
        std::this_thread::sleep_for(1ms);
    }
    // Only the silent request is certain to be running after these 20 pumps. The huge one may
    // already have failed on its size, so later checks ask only for some error.
    ASSERT_FALSE(silent->IsDone());
    // Destroying the client must finish its open requests with an error, as nothing is left to
    // pump them.
    client.reset();

    EXPECT_TRUE(silent->IsDone());
    EXPECT_FALSE(silent->Error().empty());
    EXPECT_TRUE(huge->IsDone());
    EXPECT_FALSE(huge->Error().empty());
    silent->Abort();  // harmless once done
    // Abort on a finished request must leave the first error in place.
    EXPECT_NE(silent->Error(), "aborted");
}

}  // namespace
}  // namespace tt
