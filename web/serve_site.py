#!/usr/bin/python3
"""Serves the built site on 127.0.0.1 only, the module with its WebAssembly type.

    serve_site.py [SITE_DIR] [PORT]     (defaults: build-web/site, 8012; port 0 picks a free one)

The browser tests and the benchmark start the same server in their own process.
"""

import functools
import http.server
import pathlib
import sys
import threading

ROOT = pathlib.Path(__file__).resolve().parent.parent
HOST = "127.0.0.1"


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".woff2": "font/woff2",
        ".js": "text/javascript",
        ".txt": "text/plain; charset=utf-8",
    }

    def end_headers(self):
        # Nothing persists: no cached copy of an earlier build either.
        self.send_header("Cache-Control", "no-store")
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


def main():
    site_dir = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build-web" / "site"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8012
    if not (site_dir / "index.html").is_file():
        sys.exit(f"serve_site.py: no site in {site_dir}; run make web first")
    server = start(site_dir, port)
    print(f"odestep in the browser: {url(server)}  (Ctrl+C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
