#!/usr/bin/python3
"""Serves the built site on 127.0.0.1 only, the module with its WebAssembly type.

    serve_site.py [SITE_DIR] [PORT]     (defaults: build-web/site, 8012; port 0 picks a free one)
    serve_site.py --check-port PORT     (only whether PORT could be served: make web-serve asks
                                         before it builds)

Each file goes out as the .br or .gz made at build time when the browser takes that encoding.
Files with a content hash in their name may be kept a year; the rest (the page, the service
worker, the manifest) are asked again each time, answered by 304 when unchanged. The browser
tests and the benchmark start the same server in their own process.
"""

import errno
import functools
import http.server
import os
import pathlib
import re
import sys
import threading

ROOT = pathlib.Path(__file__).resolve().parent.parent
HOST = "127.0.0.1"
HASHED = re.compile(r"\.[0-9a-f]{10}\.")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".woff2": "font/woff2",
        ".js": "text/javascript",
        ".txt": "text/plain; charset=utf-8",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
    }
    encoding = None

    def send_head(self):
        """The precompressed file in place of the file, when there is one the browser takes."""
        self.encoding = None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = {part.split(";")[0].strip()
                    for part in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accepted and os.path.isfile(path + suffix):
                self.encoding = encoding
                self.original_path = path
                self.path = self.path.split("?", 1)[0].split("#", 1)[0]
                if self.path.endswith("/"):
                    self.path += "index.html"
                self.path += suffix
                break
        return super().send_head()

    def guess_type(self, path):
        if self.encoding:
            path = self.original_path
        return super().guess_type(path)

    def end_headers(self):
        if self.encoding:
            self.send_header("Content-Encoding", self.encoding)
        self.send_header("Vary", "Accept-Encoding")
        if HASHED.search(self.path):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def start(site_dir, port=0):
    """Serves `site_dir` in a background thread; returns the server (its base URL: url(server))."""
    handler = functools.partial(SiteHandler, directory=str(site_dir))
    server = http.server.ThreadingHTTPServer((HOST, port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def url(server):
    return f"http://{HOST}:{server.server_address[1]}/"


def read_port(port_text):
    if not port_text.isdigit() or int(port_text) > 65535:
        sys.exit(f"serve_site.py: '{port_text}' is no port; choose one from 1 to 65535 with WEB_PORT")
    return int(port_text)


def refuse(port, error):
    """Ends with the one line that says why `port` cannot be served."""
    if error.errno == errno.EADDRINUSE:
        sys.exit(f"serve_site.py: port {port} is already in use; choose another with WEB_PORT, "
                 f"e.g. make web-serve WEB_PORT={port + 1 if port < 65535 else 8013}")
    sys.exit(f"serve_site.py: cannot serve on port {port}: {error.strerror}")


def check_port(port):
    """Binds the port as the server would, and lets it go."""
    try:
        http.server.ThreadingHTTPServer((HOST, port), http.server.BaseHTTPRequestHandler) \
            .server_close()
    except OSError as error:
        refuse(port, error)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check-port":
        check_port(read_port(sys.argv[2]))
        return
    site_dir = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build-web" / "site"
    port = read_port(sys.argv[2] if len(sys.argv) > 2 else "8012")
    if not (site_dir / "index.html").is_file():
        sys.exit(f"serve_site.py: no site in {site_dir}; run make web first")
    try:
        server = start(site_dir, port)
    except OSError as error:
        refuse(port, error)
    print(f"odestep in the browser: {url(server)}  (Ctrl+C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
