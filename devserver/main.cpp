// murvale-devserver: the development game server on a loopback address.
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "TestServer.h"
#include "dev/GameServer.h"
#include "engine/Log.h"

namespace {

// Goes to stdout for --help, and to stderr below the message when the command line is wrong.
constexpr const char* kUsage =
    "usage: murvale-devserver [--host ADDRESS] [--data-dir DIR] [--world DIR]\n"
    "                         [--app-version TEXT] [--signin-secret SECRET]\n"
    "                         [--new-account lp=N,tickets=N,tutorial=N] [--allow-tokenless]\n"
    "                         [--seed N] [--fast] [--phase-seconds explain=20,talk-per-player=talkSec,...]\n"
    "  --host           loopback address to listen on (127.0.0.1)\n"
    "  --data-dir       folder of the accounts file (./devserver-data)\n"
    "  --world          folder of language.json, skins.json, items.json (data/world)\n"
    "  --app-version    the version table's value (1.0.0)\n"
    "  --signin-secret  secret the platform signs sign-in tokens with (the development default)\n"
    "  --new-account    what new accounts start with (lp=100,tickets=3,tutorial=1)\n"
    "  --allow-tokenless  also take player requests that carry no session token\n"
    "  --seed           draw every room's rounds reproducibly from this number\n"
    "  --fast           short rounds: explain 5, talk 10, vote 5, liar 5, kick 5 s (pauses kept)\n"
    "  --phase-seconds  round phase lengths over the defaults (or --fast): explain=20,talk=N (the whole\n"
    "                   talk) or talk-per-player=talkSec,vote=15,liar=15,kick=15,pause-scale=1\n";

// "lp=100,tickets=3,tutorial=1": any of the three, each a whole number from 0.
bool ParseNewAccount(const std::string& text, devserver::dev::NewAccount& out, std::string& error) {
    std::size_t pos = 0;
    // The test is <=, so a trailing comma yields one more, empty item, which is refused: "lp=1,"
    // has size 5, and after "lp=1" pos is 5 and the item is "".
    while (pos <= text.size()) {
        auto comma = text.find(',', pos);
        std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        auto eq = item.find('=');
        std::string key = item.substr(0, eq);
        int64_t* target = key == "lp" ? &out.lp : key == "tickets" ? &out.tickets : key == "tutorial" ? &out.tutorial : nullptr;
        if (!target || eq == std::string::npos) {
            error = "--new-account: expected lp=N, tickets=N or tutorial=N, not " + item;
            return false;
        }
        std::string value = item.substr(eq + 1);
        char* end = nullptr;
        errno = 0;
        long long number = std::strtoll(value.c_str(), &end, 10);
        // end catches trailing text such as "3x", errno catches overflow, and the upper bound is
        // the largest signed 32-bit value. A failure leaves earlier items already written to out,
        // so the caller must not use it.
        if (value.empty() || *end != '\0' || errno != 0 || number < 0 || number > 2147483647) {
            error = "--new-account: " + key + " must be a whole number from 0";
            return false;
        }
        *target = number;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return true;
}

// A non-empty error means that the other fields may be only partly filled.
struct CommandLine {
    std::string host = "127.0.0.1";
    devserver::dev::GameOptions game;
    // Tells a --world option from its absence, so that main searches for the folder only in the
    // second case.
    bool worldGiven = false;
    bool fast = false;
    std::string phaseSeconds;
    bool help = false;
    std::string error;
};

CommandLine Parse(const std::vector<std::string>& args) {
    CommandLine out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Parsing goes on after this, but main looks at help before error, so "--help --bogus"
        // prints the usage. In "--bogus --help" the unknown option returns first and help stays
        // false.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        if (arg == "--allow-tokenless") {
            out.game.requireSession = false;
            continue;
        }
        if (arg == "--fast") {
            out.fast = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Only the first '=' separates, so "--new-account=lp=5" gives the name "--new-account" and
        // the value "lp=5".
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        } else if (i + 1 < args.size()) {
            // The next argument is only looked at here; it is used up further down, once the
            // option is known to be valid.
            value = args[i + 1];
            hasValue = true;
        }
        std::string* target = nullptr;
        // These two need parsing, so their text lands in a local first; the other options are
        // written straight into out.
        std::string newAccount;
        std::string seed;
        if (name == "--new-account") target = &newAccount;
        if (name == "--seed") target = &seed;
        if (name == "--phase-seconds") target = &out.phaseSeconds;
        if (name == "--host") target = &out.host;
        if (name == "--data-dir") target = &out.game.dataDir;
        if (name == "--world") target = &out.game.worldDir;
        if (name == "--app-version") target = &out.game.version;
        if (name == "--signin-secret") target = &out.game.signinSecret;
        if (name == "--world") out.worldGiven = true;
        if (!target) {
            out.error = "unknown option " + name;
            return out;
        }
        // Refusing an empty value here is also what makes value.front() valid in the seed check.
        if (!hasValue || value.empty()) {
            out.error = name + " needs a value";
            return out;
        }
        *target = value;
        // In the "--seed 5" form the value was a separate argument, which the loop must step over;
        // in "--seed=5" it was not.
        if (arg.find('=') == std::string::npos) ++i;
        if (target == &newAccount && !ParseNewAccount(value, out.game.newAccount, out.error)) return out;
        if (target == &seed) {
            char* end = nullptr;
            errno = 0;
            unsigned long long number = std::strtoull(value.c_str(), &end, 10);
            // strtoull turns "-1" into the largest value without setting errno, so the minus sign
            // has to be looked for separately.
            if (*end != '\0' || errno != 0 || value.front() == '-') {
                out.error = "--seed must be a whole number from 0";
                return out;
            }
            out.game.rounds.seed = number;
        }
    }
    // Done after the loop so that the order of the options does not matter: --fast sets the base
    // and --phase-seconds then changes single phases on top of it.
    if (out.fast) out.game.rounds.times = devserver::dev::RoundTimes::Fast();
    if (!out.phaseSeconds.empty() &&
        !devserver::dev::ParsePhaseSeconds(out.phaseSeconds, out.game.rounds.times, out.error))
        return out;
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(out.host, ec);
    if (ec || !address.is_loopback()) out.error = "--host must be a loopback address, not " + out.host;
    return out;
}

// data/world under the working folder, else next to the executable or above it.
std::string FindWorld() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory("data/world", ec)) return "data/world";
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (int up = 0; !ec && up < 5 && !dir.empty(); ++up, dir = dir.parent_path()) {
        if (fs::is_directory(dir / "data" / "world", ec)) return (dir / "data" / "world").string();
        if (dir == dir.parent_path()) break;
    }
    // Returned when the search finds nothing, so the result is no proof that the folder exists.
    return "data/world";
}

}  // namespace

// Exits with 0 after the usage or a stop signal, 2 for a bad command line and 1 when an exception
// ends the setup or the run.
int main(int argc, char** argv) {
    CommandLine cl = Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (cl.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "murvale-devserver: %s\n%s", cl.error.c_str(), kUsage);
        return 2;
    }
    // A folder given by --world is used as it stands, with no search, even if it is missing.
    if (!cl.worldGiven) cl.game.worldDir = FindWorld();
    cl.game.lookupAddress = cl.host;

    // Signals are taken by sigwait below; every thread started later inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before the game and the server are built. A thread started with these signals
    // unblocked could receive SIGINT itself, and its default action would end the process without
    // running destructors.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // Declared before the server, so it is destroyed after it: what Install hooked into the
        // server does not lose its game first.
        devserver::dev::GameServer game(cl.game);
        devserver::Options options;
        options.address = cl.host;
        // nothing here reads the request log; each request is logged in one line instead
        options.requestLogLimit = 0;
        devserver::TestServer server(options);
        game.Install(server);
        engine::Log::Info("devserver: serving http://" + cl.host +
                          " on ports 7003 7004 7005 7006 8080 8081; data folder " + cl.game.dataDir + "; world " +
                          cl.game.worldDir + "; Ctrl-C stops");
        for (;;) {
            timespec second{1, 0};
            // Returns -1 when the second passes without a signal or the wait is interrupted; the
            // loop then simply waits again.
            int signal = sigtimedwait(&stopSignals, nullptr, &second);
            // Leaving the loop, rather than exiting, lets the try block end normally and destroy
            // the server and the game.
            if (signal == SIGINT || signal == SIGTERM) break;
        }
        engine::Log::Info("devserver: stopping");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "murvale-devserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
