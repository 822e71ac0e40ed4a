/*
 * Runs a small HTTP or HTTPS server on the loopback address so that tests can exercise a client
 * against real sockets. The constructor prepares TLS if an identity is given, opens the listener
 * and starts one thread; Serve accepts clients there and Answer handles one request per
 * connection. The handler runs on that thread and picks the reply, including faulty ones: silent,
 * endless or cut short. The destructor raises _isStopping, which the waiting loops poll, and joins
 * the thread.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace support {
namespace {

// Bounds the accept loop, so it ends after a minute even if the server is never destroyed.
constexpr auto LIFETIME = std::chrono::seconds(60);
constexpr int POLL_MILLISECONDS = 20;

// The free function is part of the type, so the smart pointers need no stored deleter. It must
// return void, which is why Bio uses BIO_free_all and not BIO_free.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

std::string BioText(BIO* bio) {
    char* data = nullptr;
    // The data belongs to the BIO and has no terminating zero, so it is copied by length while the
    // BIO is alive.
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(size));
}

void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject because it signs itself. The "hash" key
    // identifier is computed from the subject's public key, so the key must be set before this is
    // called.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) {
        throw std::runtime_error("cannot make a certificate extension");
    }
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one must still be freed.
    X509_EXTENSION_free(extension);
}

const char* StatusText(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

TlsIdentity TlsIdentity::SelfSigned() {
    Key key(EVP_EC_gen("P-256"));
    Certificate certificate(X509_new());
    if (!key || !certificate) {
        throw std::runtime_error("cannot make a key");
    }
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), static_cast<long>(::getpid()));
    // Starting a minute in the past tolerates a small clock difference; the certificate expires a
    // day from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(certificate.get(), NID_subject_key_identifier, "hash");
    // Clients match the host against these names, and Url uses 127.0.0.1.
    AddExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // Signing comes last because the signature covers every field and extension set above.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) {
        throw std::runtime_error("cannot sign the certificate");
    }
    Bio certificateText(BIO_new(BIO_s_mem()));
    Bio keyText(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(certificateText.get(), certificate.get());
    PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    return TlsIdentity{BioText(certificateText.get()), BioText(keyText.get())};
}

// A null _tls means plain HTTP; Url and Answer both choose by it.
struct LocalHttpServer::Tls {
    std::unique_ptr<SSL_CTX, Deleter<SSL_CTX, SSL_CTX_free>> Context;
};

LocalHttpServer::LocalHttpServer(Handler handler, std::optional<TlsIdentity> tls)
    : _handler(std::move(handler)) {
    if (tls) {
        _tls = std::make_unique<Tls>();
        _tls->Context.reset(SSL_CTX_new(TLS_server_method()));
        Bio certificateText(
            BIO_new_mem_buf(tls->CertificatePem.data(), static_cast<int>(tls->CertificatePem.size())));
        Bio keyText(BIO_new_mem_buf(tls->PrivateKeyPem.data(), static_cast<int>(tls->PrivateKeyPem.size())));
        Certificate certificate(PEM_read_bio_X509(certificateText.get(), nullptr, nullptr, nullptr));
        Key key(PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr));
        // The context takes its own references to the certificate and key, so the local owners may
        // release theirs at the end of the block.
        if (!_tls->Context || !certificate || !key ||
            SSL_CTX_use_certificate(_tls->Context.get(), certificate.get()) != 1 ||
            SSL_CTX_use_PrivateKey(_tls->Context.get(), key.get()) != 1) {
            throw std::runtime_error("cannot set up the TLS server");
        }
    }
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose a free port; getsockname then reads the choice back into
    // address.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(_listener, 8) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        if (_listener >= 0) {
            ::close(_listener);
        }
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    _port = ntohs(address.sin_port);
    // Started last, when the listener, port and TLS context are ready. A client may connect as
    // soon as the constructor returns, since the listen queue holds it until Serve accepts.
    _thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    _isStopping = true;
    // Join before closing, so the thread never polls a closed or reused descriptor.
    _thread.join();
    ::close(_listener);
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + path;
}

// Binds to a system-chosen port without listening, then releases it. The number is not reserved
// afterwards.
uint16_t LocalHttpServer::UnusedPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

void LocalHttpServer::Serve() {
    const auto deadline = std::chrono::steady_clock::now() + LIFETIME;
    while (!_isStopping && std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{_listener, POLLIN, 0};
        // The short timeout lets the loop recheck the stop flag and deadline while no client
        // comes.
        if (::poll(&waiting, 1, POLL_MILLISECONDS) <= 0) {
            continue;
        }
        const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        // Limits each blocking read or write to two seconds, so a stalled client cannot hold up
        // the only thread. TLS uses the same socket and gets the same limit.
        timeval timeout{2, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        Answer(client);
        ::close(client);
    }
}

// Leaves the socket open for Serve to close; the SSL object is freed on return, before that.
void LocalHttpServer::Answer(int client) {
    std::unique_ptr<SSL, Deleter<SSL, SSL_free>> ssl;
    if (_tls) {
        ssl.reset(SSL_new(_tls->Context.get()));
        SSL_set_fd(ssl.get(), client);
        if (SSL_accept(ssl.get()) != 1) {
            // The client refused the certificate (or spoke no TLS).
            ERR_clear_error();
            return;
        }
    }
    const auto receive = [&](char* buffer, int size) {
        return ssl ? SSL_read(ssl.get(), buffer, size) : static_cast<int>(::recv(client, buffer, size, 0));
    };
    // False when the client has gone.
    const auto send = [&](const char* data, size_t size) {
        while (size > 0) {
            // One call may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write
            // to a closed connection into an error instead of SIGPIPE.
            const int sent = ssl ? SSL_write(ssl.get(), data, static_cast<int>(size))
                                 : static_cast<int>(::send(client, data, size, MSG_NOSIGNAL));
            if (sent <= 0) {
                return false;
            }
            data += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    };

    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers. The whole text is searched each time
    // because that marker may be split between two reads.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int received = receive(buffer, sizeof(buffer));
        if (received <= 0) {
            return;
        }
        request.append(buffer, static_cast<size_t>(received));
    }
    // The path lies between the first two spaces: for "GET /a?b HTTP/1.1" they are at 3 and 8,
    // giving the 4 characters "/a?b".
    const size_t pathStart = request.find(' ');
    const size_t pathEnd = request.find(' ', pathStart + 1);
    if (pathStart == std::string::npos || pathEnd == std::string::npos) {
        return;
    }
    // Counted before the reply goes out, so a client that has its answer is already included.
    // Failed handshakes and malformed requests are not counted.
    ++_requests;
    const HttpReply reply = _handler(request.substr(pathStart + 1, pathEnd - pathStart - 1));
    // Holds the connection open without a byte until the server stops; other clients wait
    // meanwhile.
    if (reply.IsSilent) {
        while (!_isStopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
        }
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " " + StatusText(reply.Status) +
                       "\r\nContent-Type: text/tab-separated-values\r\n";
    if (!reply.Location.empty()) {
        head += "Location: " + reply.Location + "\r\n";
    }
    // Without a length the client cannot tell where an endless body stops.
    if (!reply.IsEndless) {
        head += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    if (!send(head.data(), head.size())) {
        return;
    }
    if (reply.IsEndless) {
        while (!_isStopping && !reply.Body.empty() && send(reply.Body.data(), reply.Body.size())) {
        }
        return;
    }
    // The header has announced the full size, so a cut-short body of 10 bytes promises 10 and
    // delivers 5.
    send(reply.Body.data(), reply.IsCutShort ? reply.Body.size() / 2 : reply.Body.size());
    if (ssl) {
        SSL_shutdown(ssl.get());
    }
}

}  // namespace support
