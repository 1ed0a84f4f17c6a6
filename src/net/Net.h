#pragma once
// Settings shared by every request and socket of the net layer, and the
// percent-encoding used in query strings and forms.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Header name and value pairs, sent in this order.
using Headers = std::vector<std::pair<std::string, std::string>>;

struct Settings {
    // Wall-clock limit on connect plus answer of a request, and on connect
    // plus upgrade (and the closing handshake) of a socket.
    double requestTimeoutSeconds = 30.0;
    // A PEM file of certificate authorities trusted besides the system store.
    std::string extraCaFile;
    // Sent with every request and socket upgrade. Never written to the log.
    Headers defaultHeaders;
};

// Take effect for requests and sockets started afterwards. Thread-safe.
void SetSettings(Settings settings);
Settings GetSettings();
void SetDefaultHeaders(Headers headers);

// Requests and socket connections started and not yet finished on the
// network thread (an open socket counts until it has closed).
int InFlight();
// Nothing is in flight and nothing the network thread handed over still
// waits for the frame loop: every answer and socket event has been seen.
bool Idle();

// Percent-encodes the UTF-8 bytes of `value`: the unreserved characters
// A-Z a-z 0-9 - . _ ~ stay, every other byte becomes %XX (space is %20).
// Safe for query values, path segments and form fields alike.
std::string UrlEncode(std::string_view value);

}  // namespace net
