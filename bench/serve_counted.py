#!/usr/bin/env python3
"""python3 -m http.server as the README serves the page, counting what it
sends: for bench/web-figures.sh. Serves DIR on 127.0.0.1 at a port the
kernel picks, says so as http.server does ("Serving HTTP on 127.0.0.1 port
N ..."), then prints one line per request as it ends:
"METHOD PATH STATUS BYTES", BYTES being everything written to the
connection (status line, headers and body).
Usage: python3 bench/serve_counted.py DIR"""
import functools
import http.server
import sys
import threading

# One line at a time: the server answers requests on threads of their own.
printing = threading.Lock()


class CountedHandler(http.server.SimpleHTTPRequestHandler):
    def setup(self):
        super().setup()
        self.sent = 0
        self.status = "-"
        handler, stream = self, self.wfile

        class Counted:
            def write(self, data):
                handler.sent += len(data)
                return stream.write(data)

            def __getattr__(self, name):
                return getattr(stream, name)

        self.wfile = Counted()

    def log_request(self, code="-", size="-"):
        self.status = getattr(code, "value", code)

    def log_message(self, format, *args):
        pass

    def handle_one_request(self):
        self.sent = 0
        self.requestline = ""
        super().handle_one_request()
        if self.requestline:
            with printing:
                print(f"{self.command} {self.path} {self.status} {self.sent}", flush=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    handler = functools.partial(CountedHandler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    host, port = server.server_address[:2]
    print(f"Serving HTTP on {host} port {port} (http://{host}:{port}/) ...", flush=True)
    server.serve_forever()


main()
