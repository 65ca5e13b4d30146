"""The fake service run alone, as `scripts/run --demo` runs it: it listens on the loopback only, a
port another program holds is said in one line with what to do (no traceback), and it leaves
no socket and no certificate folder behind, neither then nor after SIGTERM."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest

from harness import HERE, SERVICE_PORT, enter_private_namespaces, wait_until

SERVER = os.path.join(HERE, "fake_service", "server.py")
TCP_LISTEN = "0A"


def listening_addresses(port):
    """The local addresses with a TCP socket listening on port, from /proc/net/tcp{,6}."""
    found = set()
    for table, width in (("/proc/net/tcp", 8), ("/proc/net/tcp6", 32)):
        try:
            with open(table, encoding="ascii") as lines:
                rows = lines.read().splitlines()[1:]
        except FileNotFoundError:
            continue
        for row in rows:
            fields = row.split()
            address, _, port_hex = fields[1].partition(":")
            if fields[3] == TCP_LISTEN and int(port_hex, 16) == port and len(address) == width:
                found.add(address_text(address))
    return found


def address_text(hex_address):
    """/proc/net's address (32-bit words in host order) as text."""
    raw = b"".join(int(hex_address[i:i + 8], 16).to_bytes(4, "little")
                   for i in range(0, len(hex_address), 8))
    family = socket.AF_INET if len(raw) == 4 else socket.AF_INET6
    return socket.inet_ntop(family, raw)


class FakeServiceAloneTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        enter_private_namespaces()

    def setUp(self):
        # The fake service's own temporary folders go here, so that what it leaves shows.
        self.tmp = tempfile.mkdtemp(prefix="velmo-fake-service-test-")
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.env = dict(os.environ, TMPDIR=self.tmp, PYTHONDONTWRITEBYTECODE="1")

    def start(self):
        process = subprocess.Popen(
            ["/usr/bin/python3", SERVER, "--port", str(SERVICE_PORT), "--scenario", "demo"],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    def test_listens_on_the_loopback_only_and_leaves_nothing_after_sigterm(self):
        process = self.start()
        lines = []
        while not any(line.startswith("LISTENING=") for line in lines):
            line = process.stdout.readline()
            if not line:
                self.fail("the fake service ended before it listened: " + process.stderr.read())
            lines.append(line.strip())
        self.assertIn("LISTENING=https://localhost:8443/login", lines)
        self.assertTrue(listening_addresses(SERVICE_PORT) <= {"127.0.0.1", "::1"},
                        listening_addresses(SERVICE_PORT))
        self.assertIn("127.0.0.1", listening_addresses(SERVICE_PORT))
        with socket.create_connection(("127.0.0.1", SERVICE_PORT), timeout=10):
            pass
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=30), 0)
        self.assertEqual(listening_addresses(SERVICE_PORT), set())
        self.assertEqual(os.listdir(self.tmp), [], "the certificate folder stayed")

    def test_a_taken_port_is_one_line_that_says_what_to_do(self):
        for holder_address, family in (("127.0.0.1", socket.AF_INET), ("::", socket.AF_INET6)):
            with self.subTest(held_on=holder_address), socket.socket(family) as holder:
                holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                holder.bind((holder_address, SERVICE_PORT))
                holder.listen()
                process = self.start()
                out, err = process.communicate(timeout=60)
                self.assertEqual(process.returncode, 3, err)
                self.assertEqual(out, "")
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertRegex(err, r"^fake service: port 8443 is already in use on this machine "
                                      r".*; end the program that listens there .*\n$")
                self.assertEqual(os.listdir(self.tmp), [], "the certificate folder stayed")
                self.assertEqual(listening_addresses(SERVICE_PORT), {holder_address})
        wait_until(lambda: not listening_addresses(SERVICE_PORT), 10, what="the holder gone")


if __name__ == "__main__":
    unittest.main()
