#!/usr/bin/env python3
"""Serves the browser build (build/web/) the way the page needs it.

The page shares its memory with the save thread's worker, which a browser allows only to a cross-origin
isolated page in a secure context: every answer carries Cross-Origin-Opener-Policy: same-origin and
Cross-Origin-Embedder-Policy: require-corp, and besides plain HTTP (a secure context on this machine, as
http://localhost) the same files are served over HTTPS with a self-signed certificate for this machine's
network address, which a phone on the same network opens after accepting the certificate once.
WebAssembly is served as application/wasm (compiled while it downloads) and nothing is cached, so a
rebuilt game is what a reload gets.

Usage: serve.py [--port 8080] [--https-port 8443] [--bind 0.0.0.0] [--root build/web]
                [--certificates DIR] [--quiet]
"""
import argparse
import functools
import http.server
import ipaddress
import os
import socket
import ssl
import subprocess
import sys
import threading

MIME_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".ico": "image/x-icon",
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **MIME_TYPES}
    quiet = False

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def lan_addresses():
    """This machine's IPv4 addresses other than loopback, as the system lists them."""
    found = []
    try:
        out = subprocess.run(["hostname", "-I"], capture_output=True, text=True, timeout=5).stdout
        found = out.split()
    except (OSError, subprocess.SubprocessError):
        try:
            found = socket.gethostbyname_ex(socket.gethostname())[2]
        except OSError:
            found = []
    addresses = []
    for text in found:
        try:
            address = ipaddress.ip_address(text)
        except ValueError:
            continue
        if address.version == 4 and not address.is_loopback and not address.is_link_local:
            addresses.append(text)
    return addresses


def certificate_for(addresses, folder):
    """A self-signed certificate for these addresses (made once, kept in `folder`); None without openssl."""
    os.makedirs(folder, exist_ok=True)
    name = "-".join(addresses) or "localhost"
    cert = os.path.join(folder, f"{name}.pem")
    key = os.path.join(folder, f"{name}.key")
    if not (os.path.exists(cert) and os.path.exists(key)):
        names = ",".join(["DNS:localhost"] + [f"IP:{a}" for a in addresses])
        try:
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "365",
                            "-subj", "/CN=zorvane local server", "-addext", f"subjectAltName={names}",
                            "-keyout", key, "-out", cert], check=True, capture_output=True, timeout=60)
        except (OSError, subprocess.SubprocessError) as e:
            print(f"No HTTPS for other devices: cannot make a certificate ({e}).", file=sys.stderr)
            return None
    return cert, key


def serve(server):
    try:
        server.serve_forever()
    except Exception as e:  # a listener that dies says so; the other keeps serving
        print(f"Server on port {server.server_address[1]} stopped: {e}", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--https-port", type=int, default=8443, help="0: no HTTPS listener")
    parser.add_argument("--bind", default="0.0.0.0", help="address to listen on (127.0.0.1: this machine only)")
    parser.add_argument("--root", default="build/web")
    parser.add_argument("--certificates", default=os.path.join(os.path.expanduser("~"), ".cache", "zorvane-web",
                                                              "certificates"))
    parser.add_argument("--quiet", action="store_true", help="do not log every request")
    args = parser.parse_args()

    PageHandler.quiet = args.quiet
    handler = functools.partial(PageHandler, directory=args.root)
    plain = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    port = plain.server_address[1]
    is_shared = args.bind in ("0.0.0.0", "")
    host = "localhost" if is_shared else args.bind
    print(f"Serving {args.root} with cross-origin isolation.", flush=True)
    print(f"  On this machine:  http://{host}:{port}/", flush=True)
    print(f"  With options:     http://{host}:{port}/?location=Speedway&cars-level=20", flush=True)

    servers = [plain]
    addresses = lan_addresses() if is_shared else []
    if args.https_port and addresses:
        pair = certificate_for(addresses, args.certificates)
        if pair:
            secure = http.server.ThreadingHTTPServer((args.bind, args.https_port), handler)
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*pair)
            secure.socket = context.wrap_socket(secure.socket, server_side=True)
            servers.append(secure)
            for address in addresses:
                print(f"  On a phone on the same network:  https://{address}:{secure.server_address[1]}/"
                      "  (accept the self-signed certificate once)", flush=True)
    elif is_shared:
        print("  No network address found for other devices.", flush=True)
    print("Ctrl-C stops the server.", flush=True)
    for server in servers[1:]:
        threading.Thread(target=serve, args=(server,), daemon=True).start()
    try:
        plain.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        for server in servers:
            server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
