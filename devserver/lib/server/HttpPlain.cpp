// Plain HTTP connections, and the request record both kinds share.
#include "server/HttpConnection.h"

namespace devserver::server {

Request Describe(const UpgradeRequest& req, int port) {
    Request r;
    r.method = std::string(req.method_string());
    r.port = port;
    r.target = std::string(req.target());
    auto q = r.target.find('?');
    // Without a '?', q is npos and the whole target becomes the path. "/a?x=1" gives path "/a" and
    // query "x=1".
    r.path = r.target.substr(0, q);
    if (q != std::string::npos) {
        r.query = r.target.substr(q + 1);
        r.queryParams = ParseFormFields(r.query);
    }
    for (const auto& field : req) r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    r.contentType = std::string(req[http::field::content_type]);
    r.body = req.body();
    // Parameters are cut off before comparing, so "application/x-www-form-urlencoded;
    // charset=UTF-8" still counts as a form.
    std::string type = r.contentType.substr(0, r.contentType.find(';'));
    if (EqualsIgnoreCase(type, "application/x-www-form-urlencoded")) r.form = ParseFormFields(r.body);
    // A substring test, so "application/problem+json" matches too; the body is kept as text, not
    // parsed here.
    if (r.contentType.find("json") != std::string::npos) r.json = r.body;
    r.upgrade = boost::beast::websocket::is_upgrade(req);
    return r;
}

void ServePlain(Io& io, tcp::socket socket, int port) {
    // The temporary shared pointer ends with this statement, so the connection outlives it only
    // through references taken during Start.
    std::make_shared<HttpConnection<PlainStream>>(io, std::move(socket), port)->Start();
}

}  // namespace devserver::server
