/*
 * Drives the net HTTP client against a test server and checks both ends: the result handed back to
 * the caller and the requests the server saw. A test first registers its answers, then issues
 * requests and waits through Await or engine.RunUntil, and then reads the server's record. A
 * result with status 0 means the request completed without a usable answer, while an empty
 * optional means it did not complete in time. Gates hold answers back so that a test can act while
 * a request is known to be in flight.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "NetFixture.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "support/Settle.h"

using devserver::Request;
using devserver::Response;

namespace {

enum class Kind { Get, Raw, Form };

// The bodies are fixed here, and the test below looks for these same values in what the server
// received.
engine::Task<net::HttpResult> Issue(Kind kind, const std::string& url) {
    switch (kind) {
        case Kind::Get: return net::Get(url);
        case Kind::Raw: return net::PostRaw(url, R"({"userid":7})", "application/json");
        case Kind::Form: return net::PostForm(url, net::Form().Add("value", "-10"));
    }
    // Reached only by a value outside the enum; it gives every path a return.
    return net::Get(url);
}

using HttpTest = NetTest;

TEST_F(HttpTest, EveryKindHandsBackStatusAndBodyOrNoAnswer) {
    struct Case {
        Kind kind;
        int status;  // 0: nothing listens
    };
    // The error statuses stand beside 200 because they must come back the same way, with their own
    // body, and not be turned into status 0.
    const Case cases[] = {
        {Kind::Get, 200},  {Kind::Get, 400},  {Kind::Get, 401},  {Kind::Get, 500},  {Kind::Get, 0},
        {Kind::Raw, 200},  {Kind::Raw, 400},  {Kind::Raw, 401},  {Kind::Raw, 500},  {Kind::Raw, 0},
        {Kind::Form, 200}, {Kind::Form, 400}, {Kind::Form, 401}, {Kind::Form, 500}, {Kind::Form, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + " status " + std::to_string(c.status));
        std::string path = "/case/" + std::to_string(c.status);
        std::string body = R"({"answer":)" + std::to_string(c.status) + "}";
        server.Answer(c.kind == Kind::Get ? "GET" : "POST", 7004, path, Response{c.status, body});
        // For status 0 an answer is still registered on 7004, but the request goes to 7999, so the
        // missing listener decides the result.
        int port = c.status == 0 ? 7999 : 7004;
        // Drops what earlier cases sent, so that the count of one below covers this case alone.
        server.ClearRequests();

        auto result = Await(Issue(c.kind, Url(port, path)));
        // ASSERT leaves the test here, before an empty optional would be dereferenced.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->body, c.status == 0 ? "" : body);
        if (c.status == 0) continue;

        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        const Request& seen = requests[0];
        EXPECT_EQ(seen.path, path);
        switch (c.kind) {
            case Kind::Get:
                EXPECT_EQ(seen.method, "GET");
                EXPECT_EQ(seen.body, "");
                break;
            case Kind::Raw:
                EXPECT_EQ(seen.method, "POST");
                EXPECT_EQ(seen.contentType, "application/json");
                EXPECT_EQ(seen.json, R"({"userid":7})");
                break;
            case Kind::Form:
                EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
                EXPECT_EQ(seen.Field("value"), "-10");
                break;
        }
    }
}

TEST_F(HttpTest, CompletionRunsOnTheFrameLoop) {
    server.Answer("GET", 7005, "/language", Response{200, "[]"});
    // Atomic because the callback could come on another thread, which is the very thing under
    // test. It sets onMain before done, so onMain is settled once done is seen.
    std::atomic<bool> onMain{false};
    std::atomic<bool> done{false};
    net::Start({"GET", Url(7005, "/language"), "", "", {}}, [&](net::HttpResult r) {
        onMain = engine::IsMainThread();
        // Any other status leaves done false, and the wait below then fails.
        done = r.status == 200;
    });
    ASSERT_TRUE(engine.RunUntil([&] { return done.load(); }, 5));
    EXPECT_TRUE(onMain);
}

TEST_F(HttpTest, FormKeepsFieldOrderAndPercentEncodesUtf8) {
    // The wildcard has to cover "7/1", slash included.
    server.Answer("POST", 7004, "/user/goods/*", Response{200, "{}"});
    net::Form form;
    form.Add("nickname", "한글 이름").Add("a&b", "x=y&z").Add("value", "-10");
    auto result = Await(net::PostForm(Url(7004, "/user/goods/7/1"), form));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, 200);

    // Each UTF-8 byte is encoded on its own, so "한" (ED 95 9C) becomes %ED%95%9C. A space becomes
    // %20 and not "+", and the "&" and "=" inside names and values are encoded so that they do not
    // split fields. Decoding on the server must give back the original pairs in order.
    auto seen = server.Requests().at(0);
    EXPECT_EQ(seen.body,
              "nickname=%ED%95%9C%EA%B8%80%20%EC%9D%B4%EB%A6%84&a%26b=x%3Dy%26z&value=-10");
    EXPECT_EQ(seen.form, (devserver::Fields{{"nickname", "한글 이름"}, {"a&b", "x=y&z"}, {"value", "-10"}}));
    // Letters, digits and "-._~" pass through unchanged; the other characters here become "%" and
    // two hex digits.
    EXPECT_EQ(net::UrlEncode("Az09-._~ +/?%"), "Az09-._~%20%2B%2F%3F%25");
}

TEST_F(HttpTest, HeldAnswerEndsAtTheTimeOutWithNoStatus) {
    net::Settings settings;
    settings.requestTimeoutSeconds = 0.3;
    UseSettings(settings);
    auto gate = devserver::Gate::Make();
    server.Answer("GET", 7004, "/user/*", Response{200, "late", "text/plain"}.Hold(gate));

    // A steady clock, so a change of the system time cannot distort the measurement.
    auto started = std::chrono::steady_clock::now();
    auto result = Await(net::Get(Url(7004, "/user/7")));
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(result->body, "");
    // The lower bound shows that the request really waited for its 0.3 seconds instead of failing
    // at once. The upper bound leaves room for a slow machine.
    EXPECT_GE(waited, 0.25);
    EXPECT_LT(waited, 3.0);
    gate->Release();  // the late answer finds a closed connection
}

// The server holds every answer until all twenty requests have arrived, so
// they can only complete if they are in flight together.
TEST_F(HttpTest, TwentyRequestsInFlightAtOnceAllComplete) {
    auto gate = devserver::Gate::Make();
    // The answer repeats the path, so each result can be matched to its own request.
    server.On("GET", 7006, "/items/*", [gate](const Request& r) {
        return Response{200, r.path, "text/plain"}.Hold(gate);
    });
    // Sized in advance, because the spawned tasks fill these elements later and a resize would
    // move them.
    std::vector<std::optional<net::HttpResult>> results(20);
    for (int i = 0; i < 20; ++i)
        engine::Spawn(NetTest::Store(net::Get(Url(7006, "/items/" + std::to_string(i))), results[i]));
    auto all = [&] { return std::all_of(results.begin(), results.end(), [](auto& r) { return r.has_value(); }); };

    // Kept in a variable and checked after the gate opens, since an ASSERT here would leave the
    // test with the answers still held.
    bool twenty = server.WaitForRequests(20, 5);
    EXPECT_TRUE(testsupport::Settle(engine, /*held=*/20));  // frames keep running meanwhile
    // Shows that the gate was really holding answers back when the frames ran.
    EXPECT_FALSE(all());
    gate->Release();
    ASSERT_TRUE(engine.RunUntil(all, 10));
    EXPECT_TRUE(twenty);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(results[i]->status, 200);
        EXPECT_EQ(results[i]->body, "/items/" + std::to_string(i));
    }
}

TEST_F(HttpTest, AnswerForADestroyedTaskIsDropped) {
    auto gate = devserver::Gate::Make();
    server.Answer("GET", 7004, "/user/*", Response{200, "late", "text/plain"}.Hold(gate));
    // Both patterns match /user/ping, and the test relies on this one answering it, with "pong".
    server.Answer("GET", 7004, "/user/ping", Response{200, "pong"});

    auto owner = std::make_unique<engine::Lifetime>();
    bool resumed = false;
    // The lambda captures nothing. Its parameters live in the coroutine frame, while captures
    // would live in the lambda object; the URL is taken by value for the same reason. The flag is
    // a reference to a local that outlives the task.
    auto waiter = [](bool& flag, std::string url) -> engine::Task<void> {
        co_await net::Get(url);
        flag = true;
    };
    engine::Spawn(*owner, waiter(resumed, Url(7004, "/user/7")));
    // Without this wait the owner could be destroyed before the request was sent, and no answer
    // would be left to drop.
    ASSERT_TRUE(server.WaitForRequest([](const Request& r) { return r.path == "/user/7"; }, 5));
    owner.reset();  // the awaiting task goes away with its owner
    gate->Release();

    // A later request on the same loop completes; the dropped one never resumes.
    auto result = Await(net::Get(Url(7004, "/user/ping")));
    // Without settling, resumed could be false merely because the held answer was still on its
    // way.
    ASSERT_TRUE(testsupport::Settle(engine));  // the dropped answer has come too
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->body, "pong");
    EXPECT_FALSE(resumed);
}

TEST_F(HttpTest, SecretsReachTheServerButNeverTheLog) {
    // The three secrets take different routes: a default header, a query value and a header of the
    // single request.
    net::SetDefaultHeaders({{"Authorization", "Bearer sekrit-token"}});
    server.Answer("GET", 8080, "/hub/free/room", Response{200, "[]"});
    // Lines logged earlier must not satisfy or spoil the checks below.
    engine::Log::ClearHistory();

    auto result = Await(net::Get(Url(8080, "/hub/free/room?password=hunter2"), {{"X-Trace", "trace-1"}}));
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->status, 200);
    auto seen = server.Requests().at(0);
    // Looked up in lower case on purpose or not, the name still matches, as header names ignore
    // case.
    EXPECT_EQ(seen.Header("authorization"), "Bearer sekrit-token");
    EXPECT_EQ(seen.Header("X-Trace"), "trace-1");
    EXPECT_EQ(seen.Query("password"), "hunter2");

    // This has to hold for the next checks to mean anything, as they would also pass if nothing
    // had been logged.
    EXPECT_TRUE(engine::Log::Contains("/hub/free/room?password=***"));  // the request was logged, redacted
    EXPECT_FALSE(engine::Log::Contains("sekrit-token"));
    EXPECT_FALSE(engine::Log::Contains("hunter2"));
    EXPECT_FALSE(engine::Log::Contains("trace-1"));
}

TEST_F(HttpTest, MalformedUrlGivesNoStatus) {
    // The inputs lack a scheme, use one that is not HTTP, lack a host, or give a port outside 1 to
    // 65535; 99999999999 does not even fit in 32 bits.
    for (std::string url : {"not a url", "ftp://127.0.0.1/x", "http:///nohost", "http://127.0.0.1:99999999999/x",
                            "http://127.0.0.1:70000/x", "http://127.0.0.1:0/x"}) {
        SCOPED_TRACE(url);
        auto result = Await(net::Get(url));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->status, 0);
    }
}

// A request the HTTP library cannot build, or that would carry another
// header inside one, still completes, and nothing of it reaches the server.
TEST_F(HttpTest, EveryRequestCompletesWhateverGoesWrongBuildingIt) {
    // Any method on this path would get 200, so a status of 0 below means that the request was
    // stopped before the server could answer.
    server.Answer("*", 7004, "/user/*", Response{200, "{}"});
    struct Case {
        const char* name;
        net::Headers headers;
        net::Headers defaults;
        std::string method;
        std::string contentType;
    };
    // Bad text is tried in each place that ends up in the request head: header names and values,
    // default headers, the content type and the method. A CR LF there would begin a new line and
    // so a new header. The NUL case passes its length, 3, since a bare pointer would end at the
    // NUL.
    const Case cases[] = {
        {"a 70,000-byte header", {{"Authorization", "Bearer " + std::string(70000, 'a')}}, {}, "GET", ""},
        {"a line break in a value", {{"Authorization", "Bearer x\r\nHost: evil.invalid"}}, {}, "GET", ""},
        {"a bare line feed", {{"X-Trace", "a\nb"}}, {}, "GET", ""},
        {"a NUL", {{"X-Trace", std::string("a\0b", 3)}}, {}, "GET", ""},
        {"a name that is no token", {{"X Trace", "1"}}, {}, "GET", ""},
        {"an empty name", {{"", "1"}}, {}, "GET", ""},
        {"a default header", {}, {{"Authorization", "Bearer x\r\nX-Evil: 1"}}, "GET", ""},
        {"a content type", {}, {}, "POST", "application/json\r\nX-Evil: 1"},
        {"a method", {}, {}, "GET /x HTTP/1.1\r\nX-Evil: 1\r\n\r\nGET", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::Settings settings;
        settings.defaultHeaders = c.defaults;
        // Applied in every case, even with no defaults, so that the bad default header of one case
        // does not make the next ones fail for the wrong reason.
        UseSettings(settings);
        server.ClearRequests();
        net::HttpRequest request;
        request.method = c.method;
        request.url = Url(7004, "/user/7");
        request.headers = c.headers;
        request.contentType = c.contentType;
        auto result = Await(net::Send(request));
        ASSERT_TRUE(result.has_value()) << "the request never completed";
        EXPECT_EQ(result->status, 0);
        EXPECT_EQ(result->body, "");
        // Lets anything still on its way arrive first; an empty list read too early would prove
        // nothing.
        ASSERT_TRUE(testsupport::Settle(engine));
        EXPECT_TRUE(server.Requests().empty());
    }
    // the network thread goes on serving
    UseSettings({});
    // The same server and path pattern now give 200, so the zeros above came from the requests
    // themselves.
    auto after = Await(net::Get(Url(7004, "/user/8")));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->status, 200);
}

TEST_F(HttpTest, AnAnswerOverItsLimitEndsWithNoStatus) {
    // The limit is inclusive: 4194304 bytes pass and 4194305 do not. The two answers sit on either
    // side of that edge.
    const std::string big(net::kAnswerLimit + 1, 'x');
    server.Answer("GET", 7005, "/language", Response{200, big, "text/plain"});
    server.Answer("GET", 7005, "/roomsubjects", Response{200, std::string(net::kAnswerLimit, 'y'), "text/plain"});

    auto over = Await(net::Get(Url(7005, "/language")));
    ASSERT_TRUE(over.has_value());
    EXPECT_EQ(over->status, 0);
    // The part received before the limit was passed is not handed over.
    EXPECT_EQ(over->body, "");
    EXPECT_TRUE(engine::Log::Contains("answer longer than 4194304 bytes"));

    auto at = Await(net::Get(Url(7005, "/roomsubjects")));
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->status, 200);
    EXPECT_EQ(at->body.size(), net::kAnswerLimit);

    // a request kind with a smaller bound
    net::HttpRequest small;
    small.url = Url(7005, "/roomsubjects");
    // The 4194304-byte answer that was just accepted is now refused, so the request's own bound
    // takes effect below the general one.
    small.bodyLimit = 1024;
    auto refused = Await(net::Send(small));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->status, 0);
}

TEST_F(HttpTest, IdleOnceEveryAnswerHasReachedTheFrameLoop) {
    auto gate = devserver::Gate::Make();
    server.Answer("GET", 7004, "/user/*", Response{200, "late", "text/plain"}.Hold(gate));
    // The counts below start from zero, so a request left over from before would make them wrong.
    EXPECT_TRUE(net::Idle());
    std::optional<net::HttpResult> result;
    engine::Spawn(NetTest::Store(net::Get(Url(7004, "/user/7")), result));
    // The request counts as soon as it is spawned, before this test waits for anything.
    EXPECT_EQ(net::InFlight(), 1);
    EXPECT_FALSE(net::Idle());
    ASSERT_TRUE(server.WaitForRequests(1, 5));
    gate->Release();
    // Waits for idleness and not for the result, so the next check can catch a count that drops
    // before the answer is handed over.
    ASSERT_TRUE(engine.RunUntil([] { return net::Idle(); }, 10));
    ASSERT_TRUE(result.has_value()) << "idle before the answer was handed over";
    EXPECT_EQ(result->body, "late");
    EXPECT_EQ(net::InFlight(), 0);
}

TEST_F(HttpTest, WorldFolderGivesCannedAnswers) {
    // The server's address in the name keeps apart runs that use different addresses.
    auto dir = std::filesystem::temp_directory_path() / ("murvale-world-" + server.Address());
    std::filesystem::create_directories(dir);
    // The file name carries the port and the path, with "_" for "/": this one answers /language on
    // port 7005. The name ending in "_" below serves longer paths too, such as /user/skin/7.
    std::ofstream(dir / "7005_language.json") << R"({"result":[{"Type":"common","Text":"확인"}]})";
    std::ofstream(dir / "7006_user_skin_.json") << "[]";
    // A key holds the method, port and path. A plain value is the body of a 200 answer, while an
    // object with status and body sets both.
    std::ofstream(dir / "routes.json") << R"({
        "GET :8080/hub/free/room": [],
        "POST :7003/signin": {"status": 401, "body": {"error": "expired"}},
        "GET :7005/badstatus": {"status": "teapot", "body": []}
    })";
    // Two files and two of the three routes make 4; the route whose status is "teapot" is not
    // counted and later gives 404.
    EXPECT_EQ(server.LoadWorld(dir.string()), 4);
    // Removed before the first request, so the answers must come from what LoadWorld has already
    // read.
    std::filesystem::remove_all(dir);

    struct Case {
        engine::Task<net::HttpResult> task;
        long status;
        std::string body;
    };
    Case cases[] = {
        {net::Get(Url(7005, "/language")), 200, R"({"result":[{"Type":"common","Text":"확인"}]})"},
        {net::Get(Url(7006, "/user/skin/7")), 200, "[]"},
        {net::Get(Url(8080, "/hub/free/room")), 200, "[]"},
        {net::PostRaw(Url(7003, "/signin"), "{}", "application/json"), 401, R"({"error":"expired"})"},
        {net::Get(Url(7005, "/elsewhere")), 404, ""},
        {net::Get(Url(7005, "/badstatus")), 404, ""},
    };
    // Not const, because each task is moved out of its case into Await.
    for (auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto result = Await(std::move(c.task));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->body, c.body);
    }
}

}  // namespace
