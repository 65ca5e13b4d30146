"""Test certificates for the HTTPS fake service, made with the openssl command-line tool.

A throw-away CA signs one leaf certificate for localhost, 127.0.0.1 and a look-alike host name
(which the end-to-end harness maps to 127.0.0.1 in its private mount namespace). The CA bundle written
beside them is the system bundle plus the test CA: bound over the system bundle inside a private
mount namespace, it lets the real application trust the fake service without any test-only code.
"""

import os
import subprocess
from dataclasses import dataclass

SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
# A host that starts like the workspace's and whose registrable domain (by the Public Suffix
# List: under "co.uk") is longer than the origin bar's budget for a whole host.
LOOKALIKE_HOST = "app.velmo.work.account-security-check-for-velmo-workspace-users.co.uk"


@dataclass(frozen=True)
class Certificates:
    ca_cert: str
    leaf_cert: str
    leaf_key: str
    bundle: str


def _openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, timeout=60,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_certificates(folder):
    """Writes a CA, a leaf certificate and a CA bundle into folder and returns their paths."""
    os.makedirs(folder, exist_ok=True)
    _openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "7",
             "-subj", "/CN=Velmo end-to-end test CA",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    _openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", "leaf.key", "-out", "leaf.csr", "-subj", "/CN=localhost", cwd=folder)
    with open(os.path.join(folder, "leaf.ext"), "w", encoding="ascii") as ext:
        ext.write("basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\n"
                  "extendedKeyUsage=serverAuth\n"
                  f"subjectAltName=DNS:localhost,IP:127.0.0.1,DNS:{LOOKALIKE_HOST}\n")
    _openssl("x509", "-req", "-in", "leaf.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", "leaf.pem", "-days", "7", "-extfile", "leaf.ext",
             cwd=folder)
    bundle = os.path.join(folder, "ca-bundle.crt")
    with open(bundle, "wb") as out:
        if os.path.exists(SYSTEM_BUNDLE):
            with open(SYSTEM_BUNDLE, "rb") as system:
                out.write(system.read())
        with open(os.path.join(folder, "ca.pem"), "rb") as ca:
            out.write(b"\n" + ca.read())
    return Certificates(ca_cert=os.path.join(folder, "ca.pem"),
                        leaf_cert=os.path.join(folder, "leaf.pem"),
                        leaf_key=os.path.join(folder, "leaf.key"), bundle=bundle)
