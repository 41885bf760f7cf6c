#!/usr/bin/env bash
# Makes the throw-away keys of the update tests in <folder>: a certificate authority and a
# certificate for 127.0.0.1 signed by it, a second authority nobody trusts with its own
# 127.0.0.1 certificate, and two minisign key pairs without password (the release key, and
# another). Nothing here is ever used outside the tests.
# Usage: make_release_keys.sh <folder>
set -euo pipefail
out=$1
rm -rf "$out.new"
mkdir -p "$out.new"
cd "$out.new"

authority() { # authority <name>
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
    -subj "/CN=Orvane test authority $1" -keyout "$1-ca.key" -out "$1-ca.pem" 2>/dev/null
}
server_certificate() { # server_certificate <authority>
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$1-server.key" -out "$1-server.csr" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > "$1-server.ext"
  openssl x509 -req -in "$1-server.csr" -CA "$1-ca.pem" -CAkey "$1-ca.key" -CAcreateserial -days 3650 \
    -extfile "$1-server.ext" -out "$1-server.pem" 2>/dev/null
  rm -f "$1-server.csr" "$1-server.ext"
}
authority trusted
server_certificate trusted
authority rogue
server_certificate rogue

minisign -G -W -f -p release.pub -s release.key >/dev/null
minisign -G -W -f -p other.pub -s other.key >/dev/null
# The form the build setting takes: base64 of the whole public key file.
base64 -w0 release.pub > release.pub.b64

cd ..
rm -rf "$out"
mv "$out.new" "$out"
