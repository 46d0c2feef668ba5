"""A WebSocket server that does what the room server never does, for the
Windows transport's probe (transport_probe.cpp): on 127.0.0.1, a port the
kernel picks, announced as the first line "odd-server: ws://127.0.0.1:PORT".
What each connection gets depends on its path:

  /pieces   a text message of 3000 bytes in three fragments, a ping between
            them, then a close frame with code 4001 (the ping is empty: wine's
            WinHTTP answers a ping without reading what it carries, and loses
            its place in the stream)
  /huge     one text frame of 70000 bytes (over the transport's limit)
  /cut      the TCP connection closed right after the upgrade, no close frame
  /deaf     nothing read after the upgrade, for 30 s, so that what the
            client sends piles up
  else      HTTP 404

Runs until it is killed.
"""
import base64
import hashlib
import socket
import struct
import sys
import threading
import time

PIECES = '{"type":"pong","pad":"' + "x" * (3000 - 24) + '"}'


def frame(opcode, payload, final=True):
    head = bytes([(0x80 if final else 0) | opcode])
    n = len(payload)
    if n < 126:
        head += bytes([n])
    elif n < 65536:
        head += bytes([126]) + struct.pack(">H", n)
    else:
        head += bytes([127]) + struct.pack(">Q", n)
    return head + payload


def serve(conn):
    with conn:
        request = b""
        while b"\r\n\r\n" not in request:
            got = conn.recv(4096)
            if not got:
                return
            request += got
        lines = request.decode("latin-1").split("\r\n")
        path = lines[0].split(" ")[1]
        key = ""
        for line in lines[1:]:
            name, _, value = line.partition(":")
            if name.strip().lower() == "sec-websocket-key":
                key = value.strip()
        if path not in ("/pieces", "/huge", "/cut", "/deaf") or not key:
            conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
        conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")
        if path == "/pieces":
            text = PIECES.encode()
            conn.sendall(frame(0x1, text[:1000], final=False) + frame(0x9, b"")
                         + frame(0x0, text[1000:2000], final=False) + frame(0x0, text[2000:])
                         + frame(0x8, struct.pack(">H", 4001) + b"seat taken"))
        elif path == "/huge":
            conn.sendall(frame(0x1, b"x" * 70000))
        elif path == "/deaf":
            time.sleep(30)
            return
        else:
            return
        # Whatever the client sends, until it goes.
        conn.settimeout(10)
        try:
            while conn.recv(4096):
                pass
        except OSError:
            pass


def main():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("odd-server: ws://127.0.0.1:%d" % listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
