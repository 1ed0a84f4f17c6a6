#pragma once
// Shared set-up of the net tests: an engine on the virtual clock, net
// settings with short time-outs and (NetTest) a plain loopback server.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "TestServer.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "net/Http.h"
#include "net/Net.h"

class NetBase : public ::testing::Test {
protected:
    void SetUp() override { UseSettings({}); }
    void TearDown() override { net::SetSettings({}); }

    void UseSettings(net::Settings settings) {
        if (settings.requestTimeoutSeconds == net::Settings{}.requestTimeoutSeconds)
            settings.requestTimeoutSeconds = 5;  // nothing in a test may wait long
        net::SetSettings(std::move(settings));
    }

    // Runs the request task on the frame loop until it completes.
    std::optional<net::HttpResult> Await(engine::Task<net::HttpResult> task, double timeoutSeconds = 10) {
        std::optional<net::HttpResult> out;
        engine::Spawn(Store(std::move(task), out));
        engine.RunUntil([&] { return out.has_value(); }, timeoutSeconds);
        return out;
    }

    static engine::Task<void> Store(engine::Task<net::HttpResult> task, std::optional<net::HttpResult>& out) {
        out = co_await std::move(task);
    }

    static std::string Url(const devserver::TestServer& on, int port, const std::string& path) {
        return on.BaseUrl() + ":" + std::to_string(port) + path;
    }

    engine::Engine engine{{.virtualClock = true}};
};

class NetTest : public NetBase {
protected:
    std::string Url(int port, const std::string& path) const { return NetBase::Url(server, port, path); }

    devserver::TestServer server;
};
