# SPDX-License-Identifier: MIT
"""Serves the web build's page on 127.0.0.1: only the page's own files, nothing else of the
build folder. Binds first and prints the address after; a port that is taken or invalid gives
one line and status 1.

python3 serve_page.py BUILD_FOLDER PORT     (PORT 0 takes any free port)
"""

import errno
import http.server
import os
import sys

TYPES = {
    "index.html": "text/html; charset=utf-8",
    "page.js": "text/javascript; charset=utf-8",
    "swirl.js": "text/javascript; charset=utf-8",
    "swirl.wasm": "application/wasm",
}
ICON_TYPES = {".ico": "image/x-icon", ".png": "image/png", ".svg": "image/svg+xml"}


def content_type(name):
    """The type of a file the page may be given, or None for every other name."""
    if name in TYPES:
        return TYPES[name]
    stem, extension = os.path.splitext(name)
    if stem == "favicon" or stem.startswith("favicon-"):
        return ICON_TYPES.get(extension)
    return None


def handler_for(folder):
    class PageHandler(http.server.BaseHTTPRequestHandler):
        def log_message(self, format, *args):  # a quiet terminal: the page says what happens
            pass

        def do_GET(self):
            self.answer(with_body=True)

        def do_HEAD(self):
            self.answer(with_body=False)

        def answer(self, with_body):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            name = "index.html" if path == "/" else path[1:]
            kind = content_type(name) if "/" not in name else None
            try:
                with open(os.path.join(folder, name), "rb") as source:
                    body = source.read() if kind else None
            except OSError:
                body = None
            if body is None:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if with_body:
                self.wfile.write(body)

    return PageHandler


def main():
    folder, port_text = sys.argv[1], sys.argv[2]
    try:
        port = int(port_text)
        if not 0 <= port <= 65535:
            raise ValueError
    except ValueError:
        sys.exit(f"swirl: {port_text!r} is not a port number (0 to 65535)")
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler_for(folder))
    except OSError as error:
        taken = " (another port: scripts/web PORT, such as scripts/web 8001)" if error.errno == errno.EADDRINUSE else ""
        sys.exit(f"swirl: cannot serve on 127.0.0.1:{port}: {error.strerror or error}{taken}")
    print(f"swirl in the browser: http://127.0.0.1:{server.server_address[1]}/   (Ctrl+C ends the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
