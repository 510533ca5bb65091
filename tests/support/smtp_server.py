#!/usr/bin/python3
"""A loopback SMTP server for tests (aiosmtpd, from Debian).

It listens on 127.0.0.1 (or --host) on a free port and prints "ready PORT" on
stdout once it accepts connections; it ends when its standard input closes.
Security: "starttls" demands STARTTLS before anything else, "tls" is TLS from
the first byte, "plain" has none. With --user, AUTH (LOGIN, PLAIN; over TLS
only) is required, the password coming from the SMTP_TEST_PASSWORD
environment variable. Each message taken is written into --maildir as N.eml
(as received) and N.json (envelope, headers, and the parts, each decoded
into N.part-K).
"""
import argparse
import asyncio
import email
import email.policy
import json
import logging
import os
import socket
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Mailbox:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = set(refused)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        self.store(str(self.count), envelope)
        return "250 2.0.0 Message accepted for delivery"

    def write(self, name, data):
        # Whole or not at all: a reader never sees half a file.
        path = os.path.join(self.folder, name)
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.rename(path + ".tmp", path)

    def store(self, number, envelope):
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        parts = []
        for index, part in enumerate(message.walk()):
            if part.is_multipart():
                continue
            name = "%s.part-%d" % (number, index)
            self.write(name, part.get_payload(decode=True) or b"")
            parts.append({
                "contentType": part.get_content_type(),
                "disposition": part.get_content_disposition() or "",
                "filename": part.get_filename() or "",
                "file": name,
            })
        facts = {
            "mailFrom": envelope.mail_from,
            "recipients": envelope.rcpt_tos,
            "headers": {key: str(value) for key, value in message.items()},
            "parts": parts,
        }
        self.write(number + ".eml", raw)
        self.write(number + ".json", json.dumps(facts).encode("utf-8"))


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--security", choices=["starttls", "tls", "plain"], default="starttls")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--maildir", required=True)
    parser.add_argument("--refuse", action="append", default=[])
    return parser.parse_args()


def authenticator(user, password):
    def check(server, session, envelope, mechanism, data):
        if isinstance(data, LoginPassword) and data.login == user.encode() \
                and data.password == password.encode():
            return AuthResult(success=True)
        # Not handled: aiosmtpd answers "535 5.7.8 Authentication credentials invalid".
        return AuthResult(success=False, handled=False)
    return check


async def serve(options):
    context = None
    if options.security != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(options.cert, options.key)
    mailbox = Mailbox(options.maildir, options.refuse)
    login = {}
    if options.user:
        login = {
            "auth_required": True,
            "authenticator": authenticator(options.user, os.environ["SMTP_TEST_PASSWORD"]),
        }

    def session():
        return SMTP(mailbox, hostname="localhost",
                    tls_context=context if options.security == "starttls" else None,
                    require_starttls=options.security == "starttls",
                    # Over implicit TLS aiosmtpd does not know it is on TLS.
                    auth_require_tls=options.security == "starttls", **login)

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind((options.host, 0))
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        session, sock=listener, ssl=context if options.security == "tls" else None)
    print("ready %d" % listener.getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.buffer.read)
    server.close()


if __name__ == "__main__":
    # The failures the tests cause on purpose (a refused certificate, a bad
    # login) would each print a traceback.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    # AUTH over implicit TLS looks to aiosmtpd like AUTH without TLS.
    warnings.simplefilter("ignore", UserWarning)
    asyncio.run(serve(arguments()))
