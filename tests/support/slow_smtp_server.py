#!/usr/bin/python3
"""A plain SMTP server on 127.0.0.1 that reads a message slowly, for tests of
how a mailing ends when it is stopped.

It prints "ready PORT" on stdout once it accepts connections and ends when
its standard input closes. Everything a client sends is appended, byte for
byte, to --transcript; what happened is appended, one word a line, to the
same path with ".events": "data" (DATA answered 354), "stalled" (it stopped
reading the message), "dot" (the end-of-data marker arrived), "accepted"
(250 sent for it), "refused" (552 at MAIL FROM), "too large" (552 after
the marker), "quit" (QUIT arrived), "closed" (the connection ended).

--size N offers SIZE N in EHLO and refuses a MAIL FROM whose SIZE= is above
N, and a message above N after its marker, as a server does that is not told
the size. --stall-after B stops reading once B bytes of the message are in,
for --stall seconds. --reply-delay S waits S seconds between the marker and
the reply; --quit-delay S waits S seconds before answering QUIT.
"""
import argparse
import socket
import sys
import threading
import time

CHUNK = 4096
# About 800 KB a second: a book of a few MB takes seconds to arrive.
PAUSE = 0.005


class Connection:
    def __init__(self, peer, options):
        self.peer = peer
        self.options = options
        self.pending = b""

    def note(self, event):
        with open(self.options.transcript + ".events", "a") as events:
            events.write(event + "\n")

    def receive(self):
        data = self.peer.recv(CHUNK)
        if data:
            with open(self.options.transcript, "ab") as transcript:
                transcript.write(data)
        return data

    def send(self, line):
        self.peer.sendall(line.encode() + b"\r\n")

    def line(self):
        while b"\r\n" not in self.pending:
            data = self.receive()
            if not data:
                raise EOFError
            self.pending += data
        line, self.pending = self.pending.split(b"\r\n", 1)
        return line.decode("latin-1")

    def message(self):
        # The marker may come at once after DATA's reply, with no line before it.
        body = b"\r\n" + self.pending
        self.pending = b""
        stalled = False
        while b"\r\n.\r\n" not in body:
            if not stalled and self.options.stall_after and len(body) >= self.options.stall_after:
                stalled = True
                self.note("stalled")
                time.sleep(self.options.stall)
            data = self.receive()
            if not data:
                raise EOFError
            body += data
            time.sleep(PAUSE)
        self.note("dot")
        return body.index(b"\r\n.\r\n") - 2

    def mailFrom(self, command):
        for parameter in command.split()[2:]:
            if parameter.upper().startswith("SIZE=") and self.options.size:
                if int(parameter[5:]) > self.options.size:
                    self.note("refused")
                    self.send("552 5.3.4 Message size exceeds fixed maximum message size")
                    return
        self.send("250 2.1.0 Ok")

    def serve(self):
        self.send("220 localhost ESMTP slow")
        while True:
            command = self.line()
            verb = command.split(" ", 1)[0].upper()
            if verb == "EHLO":
                offers = ["localhost", "8BITMIME"]
                if self.options.size:
                    offers.append("SIZE %d" % self.options.size)
                for offer in offers[:-1]:
                    self.send("250-" + offer)
                self.send("250 " + offers[-1])
            elif verb == "MAIL":
                self.mailFrom(command)
            elif verb in ("RCPT", "RSET", "NOOP"):
                self.send("250 2.1.5 Ok")
            elif verb == "DATA":
                self.send("354 End data with <CR><LF>.<CR><LF>")
                self.note("data")
                size = self.message()
                time.sleep(self.options.reply_delay)
                if self.options.size and size > self.options.size:
                    self.send("552 5.3.4 Message size exceeds fixed maximum message size")
                    self.note("too large")
                else:
                    self.send("250 2.0.0 Queued")
                    self.note("accepted")
            elif verb == "QUIT":
                self.note("quit")
                time.sleep(self.options.quit_delay)
                self.send("221 2.0.0 Bye")
                return
            else:
                self.send("502 5.5.2 Command not recognized")

    def run(self):
        try:
            self.serve()
        except (EOFError, OSError):
            pass
        finally:
            self.note("closed")
            self.peer.close()


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--transcript", required=True)
    parser.add_argument("--size", type=int, default=0)
    parser.add_argument("--stall-after", type=int, default=0)
    parser.add_argument("--stall", type=float, default=0)
    parser.add_argument("--reply-delay", type=float, default=0)
    parser.add_argument("--quit-delay", type=float, default=0)
    return parser.parse_args()


def main():
    options = arguments()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # A small window: the client's sending waits on this server's reading.
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, CHUNK)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)

    def accept():
        while True:
            peer, _ = listener.accept()
            threading.Thread(target=Connection(peer, options).run, daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    print("ready %d" % listener.getsockname()[1], flush=True)
    sys.stdin.buffer.read()


if __name__ == "__main__":
    main()
