#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace support {

// What the test server answers to one request.
struct HttpReply {
    HttpReply(int status = 200, std::string body = {}, bool isCutShort = false, bool isSilent = false)
        : Status(status), Body(std::move(body)), IsCutShort(isCutShort), IsSilent(isSilent) {}
    // A 302 to `location`.
    static HttpReply Redirect(std::string location) {
        HttpReply reply(302);
        reply.Location = std::move(location);
        return reply;
    }
    // A 200 that repeats `chunk` without a length until the client hangs up.
    static HttpReply Endless(std::string chunk) {
        HttpReply reply(200, std::move(chunk));
        reply.IsEndless = true;
        return reply;
    }

    int Status;
    std::string Body;
    // Announces the whole body but closes the connection after half of it.
    bool IsCutShort;
    // Never answers; the connection stays open until the server stops.
    bool IsSilent;
    // Sent as the Location header (a redirect, with a 3xx status).
    std::string Location;
    // Sends the body again and again, with no length, until the client hangs up.
    bool IsEndless = false;
};

// A certificate and its private key, both PEM.
struct TlsIdentity {
    std::string CertificatePem;
    std::string PrivateKeyPem;

    // A fresh key and a self-signed certificate for 127.0.0.1 and localhost, valid for a day.
    static TlsIdentity SelfSigned();
};

// An HTTP (or, given an identity, HTTPS) server on 127.0.0.1 for one test: an ephemeral port, one
// connection at a time, answered by `handler` on the server's thread. It stops when destroyed and on its
// own after a minute, so a forgotten server cannot outlive the test run.
class LocalHttpServer {
  public:
    using Handler = std::function<HttpReply(const std::string& path)>;

    explicit LocalHttpServer(Handler handler, std::optional<TlsIdentity> tls = std::nullopt);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    uint16_t Port() const { return _port; }
    // "http://127.0.0.1:<port><path>", or https with an identity.
    std::string Url(const std::string& path) const;
    // Requests that reached the handler.
    int Requests() const { return _requests.load(); }

    // A port on 127.0.0.1 where nothing listens (bound, then released).
    static uint16_t UnusedPort();

  private:
    struct Tls;
    void Serve();
    void Answer(int client);

    Handler _handler;
    std::unique_ptr<Tls> _tls;
    int _listener = -1;
    uint16_t _port = 0;
    std::atomic<bool> _isStopping{false};
    std::atomic<int> _requests{0};
    std::thread _thread;
};

}  // namespace support
