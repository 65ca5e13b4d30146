"""HTTPS stand-in of the workspace service for the end-to-end tests and the demo.

Serves the scenario pages of tests/e2e/pages over real TLS: GET /login answers with the page of
the current scenario, every scenario is also at /pages/<name>.html, and GET /redirect?to=<address>
answers 302 to that address. GET /call is the call page (a loopback call in one page). GET /download/<name> answers a small file as an attachment of
that name; GET /download-broken/<name> promises more than it sends and drops the connection.
Pages send their findings as JSON to POST /report (CORS open); the
reports and every request seen are kept in order.
A page may come with extra response headers in a sidecar file <name>.headers ("Name: value"
lines), for instance a Content-Security-Policy.

Standalone: python3 server.py --port 8443 --scenario demo
"""

import argparse
import errno
import http.server
import json
import os
import shutil
import signal
import socket
import ssl
import sys
import tempfile
import threading
import time
import urllib.parse
from dataclasses import dataclass, field

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from certs import make_certificates  # noqa: E402

DOWNLOAD_BODY = b"velmo stand-in download\n" * 64
STANDIN_DIR = os.path.dirname(os.path.abspath(__file__))
# The stand-in's own pages beside this file: the call page and its script.
STANDIN_PAGES = {"/call": ("call.html", "text/html; charset=utf-8"),
                 "/call.js": ("call.js", "text/javascript; charset=utf-8")}
PAGES_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "pages")


@dataclass
class Request:
    method: str
    path: str
    host: str
    origin: str | None
    cookie: str | None
    at: float = field(default_factory=time.monotonic)


class ReportTimeout(AssertionError):
    pass


class PortInUse(OSError):
    """Another program (often an earlier stand-in) listens on the loopback port."""

    def __init__(self, port):
        super().__init__(errno.EADDRINUSE, f"port {port} on the loopback is already in use")
        self.port = port


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "VelmoStandIn/1"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if self.server.standin.verbose:
            sys.stderr.write("standin: " + (format % args) + "\n")

    def _record(self):
        self.server.standin._record(Request(
            method=self.command, path=self.path, host=self.headers.get("Host", ""),
            origin=self.headers.get("Origin"), cookie=self.headers.get("Cookie")))

    def _send(self, status, body=b"", content_type="text/plain; charset=utf-8", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _cors(self):
        return [("Access-Control-Allow-Origin", self.headers.get("Origin") or "*"),
                ("Access-Control-Allow-Methods", "POST, GET, OPTIONS"),
                ("Access-Control-Allow-Headers", "Content-Type"),
                ("Vary", "Origin")]

    def do_OPTIONS(self):  # noqa: N802 - http.server's naming
        self._record()
        self._send(204, headers=self._cors())

    def do_GET(self):  # noqa: N802
        self._record()
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        standin = self.server.standin
        if path == "/redirect" and query.get("to"):
            self._send(302, b"", headers=[("Location", query["to"][0])])
            return
        if path.startswith("/download/"):
            name = urllib.parse.unquote(path[len("/download/"):])
            # A name beyond ASCII in the header's extended form (RFC 6266), as servers send it.
            disposition = (f'attachment; filename="{name}"' if name.isascii() else
                           "attachment; filename*=UTF-8''" + urllib.parse.quote(name))
            self._send(200, DOWNLOAD_BODY, "application/octet-stream",
                       [("Content-Disposition", disposition)])
            return
        if path.startswith("/download-broken/"):
            name = urllib.parse.unquote(path[len("/download-broken/"):])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", f'attachment; filename="{name}"')
            self.send_header("Content-Length", str(len(DOWNLOAD_BODY) * 1000))
            self.end_headers()
            self.wfile.write(DOWNLOAD_BODY)
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if path in STANDIN_PAGES:
            file_name, content_type = STANDIN_PAGES[path]
            with open(os.path.join(STANDIN_DIR, file_name), "rb") as page:
                self._send(200, page.read(), content_type)
            return
        if path == "/login":
            name = standin.scenario
        elif path.startswith("/pages/") and path.endswith(".js"):
            script = standin.script(path[len("/pages/"):])
            if script is None:
                self._send(404, b"not found")
            else:
                self._send(200, script, "text/javascript; charset=utf-8")
            return
        elif path.startswith("/pages/") and path.endswith(".html"):
            name = path[len("/pages/"):-len(".html")]
        elif path == "/favicon.ico":
            self._send(404, b"no icon")
            return
        else:
            self._send(404, b"not found")
            return
        page = standin.page(name)
        if page is None:
            self._send(404, f"no scenario page {name!r}".encode())
            return
        body, headers = page
        headers = list(headers)
        if path == "/login" and standin.login_cookie:
            headers.append(("Set-Cookie", standin.login_cookie))
        self._send(200, body, "text/html; charset=utf-8", headers)

    do_HEAD = do_GET

    def do_POST(self):  # noqa: N802
        self._record()
        length = int(self.headers.get("Content-Length") or 0)
        data = self.rfile.read(length) if length else b""
        if self.path.split("?", 1)[0] != "/report":
            self._send(404, b"not found")
            return
        try:
            report = json.loads(data.decode("utf-8"))
        except ValueError:
            self._send(400, b"report is not JSON", headers=self._cors())
            return
        if not isinstance(report, dict):
            report = {"value": report}
        report.setdefault("_origin", self.headers.get("Origin"))
        report.setdefault("_received", time.monotonic())
        self.server.standin._add_report(report)
        self._send(204, headers=self._cors())


class _TlsServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64

    def __init__(self, address, standin, context, family):
        self.address_family = family
        self.standin = standin
        self._context = context
        self._connections = set()
        self._connections_lock = threading.Lock()
        super().__init__(address, _Handler)

    def drop_connections(self):
        """Ends every open connection, kept-alive ones included."""
        with self._connections_lock:
            connections = list(self._connections)
        for connection in connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def server_bind(self):
        if self.address_family == socket.AF_INET6:
            # ::1 only: the IPv4 loopback has a socket of its own.
            self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
        super().server_bind()

    def finish_request(self, request, client_address):
        # The handshake happens here, on the request's own thread, so a stalled client
        # cannot hold up the accepting thread.
        request.settimeout(30)
        try:
            tls = self._context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        with self._connections_lock:
            self._connections.add(tls)
        try:
            super().finish_request(tls, client_address)
        finally:
            with self._connections_lock:
                self._connections.discard(tls)
            try:
                tls.close()
            except OSError:
                pass


class StandIn:
    """The stand-in service: start(), then read requests and wait on reports; stop() at the end."""

    def __init__(self, port=8443, scenario="demo", cert_dir=None, pages_dir=PAGES_DIR,
                 verbose=False):
        self.port = port
        self.scenario = scenario
        self.pages_dir = pages_dir
        self.verbose = verbose
        self.login_cookie = None
        self._own_cert_dir = cert_dir is None
        self.cert_dir = cert_dir or tempfile.mkdtemp(prefix="velmo-standin-")
        self.certificates = None
        self._lock = threading.Condition()
        self._requests = []
        self._reports = []
        self._servers = []
        self._report_servers = []  # listen_for_reports
        self._threads = []
        self._untrusted_context = None
        self._context = None

    # --- life ---

    def start(self):
        """Makes the certificates and listens; a port another program holds raises PortInUse,
        and nothing of this stand-in (socket, certificate folder) is left behind then."""
        try:
            self.certificates = make_certificates(self.cert_dir)
            self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self._context.load_cert_chain(self.certificates.leaf_cert,
                                          self.certificates.leaf_key)
            self.start_listening()
        except BaseException:
            self.stop()
            raise
        return self

    def start_listening(self, trusted=True):
        """Serves again on the same port with the same certificates (after stop_listening).
        trusted=False serves a certificate of another CA instead, one no bundle here holds.

        Loopback only, on 127.0.0.1 and on ::1 ("localhost" may resolve to either), both on
        one port; where the system has no IPv6 loopback, on 127.0.0.1 alone."""
        self._servers, self._threads = self._listen(
            self.port, self._context if trusted else self._untrusted())
        self.port = self._servers[0].server_address[1]

    def listen_for_reports(self, port):
        """Takes reports (and answers as the service does) on a second port too, with the trusted
        certificate, until stop(): where a page can still report while the service's own port is
        down or serves an untrusted certificate."""
        if not self._report_servers:
            self._report_servers, _ = self._listen(port, self._context)

    def _listen(self, port, context):
        servers = []
        try:
            servers.append(self._bind(("127.0.0.1", port), socket.AF_INET, context))
            try:
                servers.append(self._bind(("::1", servers[0].server_address[1]),
                                          socket.AF_INET6, context))
            except OSError as error:
                if error.errno not in (errno.EADDRNOTAVAIL, errno.EAFNOSUPPORT):
                    raise
        except BaseException:
            for server in servers:
                server.server_close()
            raise
        threads = [threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                                    daemon=True, name="standin") for server in servers]
        for thread in threads:
            thread.start()
        return servers, threads

    def _bind(self, address, family, context):
        try:
            return _TlsServer(address, self, context, family)
        except OSError as error:
            if error.errno == errno.EADDRINUSE:
                raise PortInUse(address[1]) from None
            raise

    def _untrusted(self):
        if self._untrusted_context is None:
            certificates = make_certificates(os.path.join(self.cert_dir, "untrusted"))
            self._untrusted_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self._untrusted_context.load_cert_chain(certificates.leaf_cert,
                                                    certificates.leaf_key)
        return self._untrusted_context

    @staticmethod
    def _close(servers):
        for server in servers:
            server.drop_connections()
            server.shutdown()
            server.server_close()

    def stop_listening(self):
        """The service goes down: connections to its port are refused until start_listening."""
        self._close(self._servers)
        self._servers = []

    def stop(self):
        self.stop_listening()
        self._close(self._report_servers)
        self._report_servers = []
        self._threads = []
        if self._own_cert_dir and self.cert_dir and os.path.isdir(self.cert_dir):
            shutil.rmtree(self.cert_dir, ignore_errors=True)
            self.cert_dir = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # --- pages ---

    def page(self, name):
        """The page's bytes and extra headers, or None when there is no such page."""
        if not name or "/" in name or name.startswith("."):
            return None
        path = os.path.join(self.pages_dir, name + ".html")
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as page:
            body = page.read()
        headers = []
        sidecar = os.path.join(self.pages_dir, name + ".headers")
        if os.path.isfile(sidecar):
            with open(sidecar, encoding="utf-8") as lines:
                for line in lines:
                    if ":" in line and not line.lstrip().startswith("#"):
                        key, value = line.split(":", 1)
                        headers.append((key.strip(), value.strip()))
        return body, headers

    def script(self, file_name):
        if "/" in file_name or file_name.startswith("."):
            return None
        path = os.path.join(self.pages_dir, file_name)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as script:
            return script.read()

    # --- what was seen ---

    def _record(self, request):
        with self._lock:
            self._requests.append(request)
            self._lock.notify_all()

    def _add_report(self, report):
        with self._lock:
            self._reports.append(report)
            self._lock.notify_all()

    def requests(self):
        with self._lock:
            return list(self._requests)

    def reports(self):
        with self._lock:
            return list(self._reports)

    def mark(self):
        """A position in the report list: wait_report(since=mark) looks only at later ones."""
        with self._lock:
            return len(self._reports)

    def clear(self):
        with self._lock:
            self._requests.clear()
            self._reports.clear()

    def after(self, report):
        """The position just past report, for wait_report(since=...)."""
        with self._lock:
            return self._reports.index(report) + 1

    def wait_report(self, kind, timeout=20, since=0, predicate=None):
        """The first report with "type" == kind at or after since that predicate (if given)
        accepts; raises after timeout."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for report in self._reports[since:]:
                    if report.get("type") == kind and (predicate is None or predicate(report)):
                        return report
                left = deadline - time.monotonic()
                if left <= 0:
                    seen = [r.get("type") for r in self._reports[since:]]
                    raise ReportTimeout(f"no {kind!r} report within {timeout}s; saw {seen}")
                self._lock.wait(left)

    def wait_request(self, predicate, timeout=20):
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for request in self._requests:
                    if predicate(request):
                        return request
                left = deadline - time.monotonic()
                if left <= 0:
                    raise ReportTimeout(f"no matching request within {timeout}s")
                self._lock.wait(left)


def main():
    parser = argparse.ArgumentParser(description="HTTPS stand-in of the workspace service")
    parser.add_argument("--port", type=int, default=8443)
    parser.add_argument("--scenario", default="demo", help="page served at /login")
    parser.add_argument("--cert-dir", help="folder for the test certificates (default: temporary)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    args = parser.parse_args()
    standin = StandIn(port=args.port, scenario=args.scenario, cert_dir=args.cert_dir,
                      verbose=args.verbose)
    if standin.page(args.scenario) is None:
        parser.error(f"no page for scenario {args.scenario!r} in {PAGES_DIR}")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        standin.start()
    except PortInUse as error:
        sys.stderr.write(f"stand-in: port {error.port} is already in use on this machine (by an "
                         "earlier demo?); end the program that listens there "
                         f"(`ss -ltnp 'sport = {error.port}'` names it) and start again\n")
        sys.exit(3)
    print(f"CA_BUNDLE={standin.certificates.bundle}", flush=True)
    print(f"CA_CERT={standin.certificates.ca_cert}", flush=True)
    print(f"LISTENING=https://localhost:{standin.port}/login", flush=True)
    try:
        while True:
            time.sleep(3600)
    except (KeyboardInterrupt, SystemExit):
        pass
    finally:
        standin.stop()


if __name__ == "__main__":
    main()
