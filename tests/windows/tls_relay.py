"""A TLS proxy in front of a room server, as a host puts one: wss:// in
front, the server's plain WebSocket behind, for the Windows transport's
probe (transport_probe.cpp) to reach with a certificate Windows has been
told to trust. On 127.0.0.1, a port the kernel picks, announced by the
name its certificate bears as the first line
"tls-relay: wss://localhost:PORT/ws".

    python3 tls_relay.py CERT_PEM KEY_PEM SERVER_PORT

Runs until it is killed.
"""
import socket
import ssl
import sys
import threading


def pipe(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    finally:
        for end in (source, sink):
            try:
                end.close()
            except OSError:
                pass


def relay(context, client, port):
    try:
        secure = context.wrap_socket(client, server_side=True)
        server = socket.create_connection(("127.0.0.1", port))
    except OSError:  # ssl.SSLError included: a client that refused the certificate
        client.close()
        return
    threading.Thread(target=pipe, args=(secure, server), daemon=True).start()
    pipe(server, secure)


def main():
    cert, key, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.create_server(("127.0.0.1", 0))
    print(f"tls-relay: wss://localhost:{listener.getsockname()[1]}/ws", flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=relay, args=(context, client, port), daemon=True).start()


main()
