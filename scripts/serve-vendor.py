#!/usr/bin/env python3
"""Serves the vendor web server's folder (server/ of this repository) on 127.0.0.1.

Usage: serve-vendor.py [--port N] [--root DIR] [--parent-pid PID] [--verbose]

Listens on 127.0.0.1 only (default port 8790) and serves the files below --root (default: the
server/ folder beside this script's folder), so http://127.0.0.1:8790/ombrel/radio.ini is
server/ombrel/radio.ini. GET and HEAD only; no directory listings; paths that would leave the
root are refused. A missing file gets a 404 whose page carries the XHTML 1.0 Transitional
document type, the marker by which the player recognises the server's error page.

Prints "PORT <n>" once listening. Exits on SIGTERM or SIGINT, and within a second of the
process --parent-pid going away.
"""

import argparse
import os
import posixpath
import signal
import sys
import threading
import time
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote, urlsplit

HOST = "127.0.0.1"
DEFAULT_PORT = 8790

CONTENT_TYPES = {
    ".ini": "text/plain; charset=gbk",
    ".htm": "text/html; charset=gbk",
    ".html": "text/html; charset=gbk",
    ".txt": "text/plain; charset=gbk",
    ".css": "text/css; charset=gbk",
    ".png": "image/png",
    ".gif": "image/gif",
    ".jpg": "image/jpeg",
    ".ico": "image/x-icon",
}

ERROR_PAGE = (
    '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" '
    '"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">\r\n'
    '<html xmlns="http://www.w3.org/1999/xhtml"><head>\r\n'
    '<meta http-equiv="Content-Type" content="text/html; charset=utf-8" />\r\n'
    "<title>{code} {reason}</title></head>\r\n"
    "<body><h1>{code} {reason}</h1></body></html>\r\n"
)


def resolve(root, target):
    """The file below root that the request target names, or None when it may not be served."""
    path = unquote(urlsplit(target).path, errors="strict")
    if "\0" in path or "\\" in path or not path.startswith("/"):
        return None
    parts = path.split("/")
    if any(part in ("..", ".") for part in parts):
        return None
    full = os.path.realpath(os.path.join(root, posixpath.normpath(path).lstrip("/")))
    if os.path.commonpath([root, full]) != root or not os.path.isfile(full):
        return None
    return full


class Handler(BaseHTTPRequestHandler):
    server_version = "QuenvoxVendor/1.0"
    protocol_version = "HTTP/1.1"

    def version_string(self):
        return self.server_version

    def do_GET(self):
        self._serve(with_body=True)

    def do_HEAD(self):
        self._serve(with_body=False)

    def _serve(self, with_body):
        try:
            full = resolve(self.server.root, self.path)
        except UnicodeDecodeError:
            full = None
        if full is None:
            self._error(HTTPStatus.NOT_FOUND, with_body)
            return
        try:
            with open(full, "rb") as f:
                body = f.read()
        except OSError:
            self._error(HTTPStatus.NOT_FOUND, with_body)
            return
        ext = os.path.splitext(full)[1].lower()
        self.send_response(HTTPStatus.OK)
        self.send_header("Content-Type", CONTENT_TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def _error(self, status, with_body):
        body = ERROR_PAGE.format(code=status.value, reason=status.phrase).encode("ascii")
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def send_error(self, code, message=None, explain=None):
        # Malformed requests and unsupported methods get the same marked page as a missing file.
        self.close_connection = True
        self._error(HTTPStatus(code), with_body=self.command != "HEAD")

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("serve-vendor: %s %s\n" % (self.address_string(), fmt % args))


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, root, verbose):
        self.root = root
        self.verbose = verbose
        super().__init__((HOST, port), Handler)


def parent_alive(pid):
    """False once the process has ended, also while it waits as a zombie to be reaped."""
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            stat = f.read()
        return stat[stat.rindex(b")") + 2:][:1] not in (b"Z", b"X")
    except (OSError, ValueError):
        return True  # no /proc (not Linux): the signal test above decides


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Serve the vendor web server's folder on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT, help="TCP port (default 8790; 0 = any free port)")
    parser.add_argument("--root", default=os.path.join(here, os.pardir, "server"), help="folder to serve (default: server/)")
    parser.add_argument("--parent-pid", type=int, default=0, help="exit when this process ends")
    parser.add_argument("--verbose", action="store_true", help="log every request to stderr")
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    if not os.path.isdir(root):
        sys.exit("serve-vendor: no such folder: %s" % root)
    try:
        server = Server(args.port, root, args.verbose)
    except OSError as e:
        sys.exit("serve-vendor: cannot listen on %s:%d: %s" % (HOST, args.port, e.strerror))

    stop = threading.Event()

    def request_stop(*_):
        stop.set()

    signal.signal(signal.SIGTERM, request_stop)
    signal.signal(signal.SIGINT, request_stop)

    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.25}, daemon=True)
    thread.start()
    print("PORT %d" % server.server_address[1], flush=True)
    if args.verbose:
        sys.stderr.write("serve-vendor: serving %s on http://%s:%d\n" % (root, HOST, server.server_address[1]))

    while not stop.wait(1.0):
        if args.parent_pid and not parent_alive(args.parent_pid):
            break
    server.shutdown()
    server.server_close()


if __name__ == "__main__":
    main()
