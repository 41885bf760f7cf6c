#!/usr/bin/env python3
"""A loopback HTTPS release server for the update tests.

What each path answers is read from `routes.json` in the served folder at every request, so
a test changes the server's behaviour by rewriting that file. A route is an object:
  file / body        the content: a file of the folder, or a text
  status             HTTP status (200)
  redirect           answer 302 with this Location
  length             "exact" (Content-Length of the content), "chunked", "none" (the end of
                     the connection ends the content) or a number announced as Content-Length
  truncate_after     send this many bytes, then close the connection
  stall_after        send this many bytes, then send nothing more
  rate               bytes per second
Every request is appended to `requests.log` ("GET /path").

Run alone: release_server.py --root DIR --cert PEM --key PEM [--port N]; prints PORT=<n>.
"""

import argparse
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OrvaneTestReleases/1"

    def log_message(self, format, *args):  # quiet: the tests read requests.log instead
        pass

    def do_GET(self):
        root = self.server.root
        with self.server.log_lock, open(os.path.join(root, "requests.log"), "a") as log:
            log.write("GET " + self.path + "\n")
        try:
            with open(os.path.join(root, "routes.json")) as f:
                routes = json.load(f)
        except FileNotFoundError:
            routes = {}
        route = routes.get(self.path.split("?")[0])
        if route is None:
            return self.answer(404, b"not found")
        if "redirect" in route:
            self.send_response(route.get("status", 302))
            self.send_header("Location", route["redirect"])
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            return
        if "file" in route:
            with open(os.path.join(root, route["file"]), "rb") as f:
                content = f.read()
        else:
            content = route.get("body", "").encode()
        status = route.get("status", 200)
        length = route.get("length", "exact")

        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Connection", "close")
        if length == "exact":
            self.send_header("Content-Length", str(len(content)))
        elif length == "chunked":
            self.send_header("Transfer-Encoding", "chunked")
        elif isinstance(length, int):
            self.send_header("Content-Length", str(length))
        self.end_headers()

        limit = len(content)
        stall = route.get("stall_after")
        truncate = route.get("truncate_after")
        if stall is not None:
            limit = min(limit, stall)
        if truncate is not None:
            limit = min(limit, truncate)
        self.send_body(content[:limit], length == "chunked", route.get("rate"))

        if stall is not None:
            while not self.server.stopping.wait(0.2):
                pass
        elif length == "chunked" and truncate is None:
            self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()
        self.close_connection = True
        if length == "none" or truncate is not None:
            self.close_cleanly()

    def send_body(self, data, chunked, rate):
        piece = 16384
        for start in range(0, len(data), piece):
            part = data[start:start + piece]
            if chunked:
                self.wfile.write(b"%x\r\n" % len(part) + part + b"\r\n")
            else:
                self.wfile.write(part)
            if rate:
                self.wfile.flush()
                time.sleep(len(part) / rate)

    def close_cleanly(self):
        # A TLS close, so that the client sees the end of the data, not a broken connection.
        try:
            self.wfile.flush()
            self.connection.unwrap()
        except (OSError, ssl.SSLError):
            pass

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)


class ReleaseServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, root, cert, key, port=0, host="127.0.0.1"):
        super().__init__((host, port), Handler)
        self.root = root
        self.log_lock = threading.Lock()
        self.stopping = threading.Event()
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.socket = context.wrap_socket(self.socket, server_side=True)
        self.thread = None

    @property
    def port(self):
        return self.server_address[1]

    def start(self):
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()
        return self

    def stop(self):
        self.stopping.set()
        self.shutdown()
        self.server_close()

    def handle_error(self, request, client_address):
        pass  # clients that give up (the point of several tests) are not errors


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = ReleaseServer(args.root, args.cert, args.key, args.port)
    print("PORT=%d" % server.port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
