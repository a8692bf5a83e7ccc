#!/usr/bin/env python3
"""An RFC 3161 timestamp server on 127.0.0.1 for the signing test, answered by `openssl ts`.

Usage: timestamp_server.py OPENSSL_TS_CONFIG PORT_FILE; writes the port it listens on to PORT_FILE
and serves until it is ended. A release signs through a public server by the same path.
"""
import http.server
import subprocess
import sys
import tempfile


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.NamedTemporaryFile() as query_file:
            query_file.write(query)
            query_file.flush()
            reply = subprocess.run(
                ["openssl", "ts", "-reply", "-config", sys.argv[1], "-queryfile", query_file.name],
                capture_output=True,
            )
        if reply.returncode != 0:
            sys.stderr.write(reply.stderr.decode(errors="replace"))
        self.send_response(200 if reply.returncode == 0 else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply.stdout)))
        self.end_headers()
        self.wfile.write(reply.stdout)

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    with open(sys.argv[2], "w") as port_file:
        port_file.write(str(server.server_port))
    server.serve_forever()


if __name__ == "__main__":
    main()
