#!/usr/bin/python3
"""A mail server on the loopback address for the tests: aiosmtpd, every message kept as
DIR/N.eml. --refuse ADDRESS answers 550 to that recipient; --slow-data SECONDS waits that long
before answering the end of a message (from the --slow-from'th on; DIR/data-started is written
first); --silent accepts
connections and never says a word. The port it listens on is written to DIR/port when ready."""
import argparse
import asyncio
import os
import socket
import sys
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def announce(folder, port):
    with open(os.path.join(folder, "port.part"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(folder, "port.part"), os.path.join(folder, "port"))


def silent(folder):
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    announce(folder, server.getsockname()[1])
    held = []
    deadline = time.time() + 120
    server.settimeout(1)
    while time.time() < deadline:
        try:
            held.append(server.accept()[0])
        except socket.timeout:
            pass


class Keeper:
    def __init__(self, folder, refuse, slow, slow_from):
        self.folder, self.refuse, self.slow, self.count = folder, set(refuse), slow, 0
        self.slow_from, self.seen = slow_from, 0

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address in self.refuse:
            return "550 5.1.1 <%s>: no such user here" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.seen += 1
        if self.slow and self.seen >= self.slow_from:
            open(os.path.join(self.folder, "data-started"), "w").close()
            await asyncio.sleep(self.slow)
        self.count += 1
        name = os.path.join(self.folder, "%d.eml" % self.count)
        with open(name + ".part", "wb") as f:
            f.write(b"X-Envelope-To: " + ",".join(envelope.rcpt_tos).encode() + b"\r\n")
            f.write(envelope.original_content)
        os.rename(name + ".part", name)
        return "250 2.0.0 Ok: queued as %d" % self.count


def read_back(message_file, pdf_file):
    """Prints the envelope recipient, To, Subject, the headers' names and the attachment's file
    name, one a line, and writes the attachment to pdf_file: Python's own parser, not ours."""
    import email
    import email.policy
    with open(message_file, "rb") as f:
        envelope = f.readline().decode().split(": ", 1)[1].strip()
        message = email.message_from_binary_file(f, policy=email.policy.default)
    attachments = list(message.iter_attachments())
    body = message.get_body(("plain",))
    print(envelope)
    print(message["To"])
    print(message["Subject"])
    print(",".join(message.keys()))
    print(attachments[0].get_filename() if attachments else "")
    print(attachments[0].get_content_type() if attachments else "")
    print(body.get_content().replace("\n", "|") if body else "")
    if attachments:
        with open(pdf_file, "wb") as f:
            f.write(attachments[0].get_content())


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--read":
        return read_back(sys.argv[2], sys.argv[3])
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--slow-data", type=float, default=0)
    parser.add_argument("--slow-from", type=int, default=1)
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()
    if args.silent:
        return silent(args.folder)
    from aiosmtpd.controller import Controller
    port = free_port()
    controller = Controller(Keeper(args.folder, args.refuse, args.slow_data, args.slow_from),
                            hostname="127.0.0.1", port=port)
    controller.start()
    announce(args.folder, port)
    # The test stops it; a test that dies leaves it for two minutes at most.
    time.sleep(120)
    controller.stop()


if __name__ == "__main__":
    sys.exit(main())
