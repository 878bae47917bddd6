#!/usr/bin/env bash
# Makes the certificates of the update-check tests: a test authority that only
# the tests trust, a server certificate from it for 127.0.0.1 and localhost, one
# from it for another host name, and a self-signed one that nobody trusts.
# Valid from 2000 to 2100, so neither a machine clock that is off nor the years
# to come make them fail. Run in this folder; needs openssl. The authority's
# key is thrown away.
set -euo pipefail
cd "$(dirname "$0")"

von=20000101000000Z
bis=21000101000000Z
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

neuer_schluessel() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1"; }

# A minimal "openssl ca" setup: it is the only command of openssl 3.0 that
# takes a start date.
touch "$tmp/index.txt"
cat >"$tmp/ca.cnf" <<KONF
[ ca ]
default_ca = test_ca
[ test_ca ]
database = $tmp/index.txt
new_certs_dir = $tmp
serial = $tmp/serial
default_md = sha256
policy = alles
unique_subject = no
copy_extensions = none
[ alles ]
commonName = supplied
[ ext_ca ]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[ ext_server ]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = \${ENV::SAN}
KONF
echo 01 >"$tmp/serial"

# $1 output, $2 key, $3 common name, $4 extension section, then the issuer's options.
zertifikat() {
    local aus=$1 schluessel=$2 name=$3 ext=$4
    shift 4
    openssl req -new -key "$schluessel" -subj "/CN=$name" -out "$tmp/anfrage.csr"
    openssl ca -batch -notext -config "$tmp/ca.cnf" -startdate "$von" -enddate "$bis" \
        -extensions "$ext" -in "$tmp/anfrage.csr" -out "$aus" "$@" 2>/dev/null
}

# Test authority, signed by itself.
neuer_schluessel "$tmp/ca.key"
SAN= zertifikat test_ca.pem "$tmp/ca.key" "Zensurwerk Test-CA" ext_ca -selfsign -keyfile "$tmp/ca.key"

# Server certificates from the test authority.
neuer_schluessel server.key
SAN="IP:127.0.0.1,DNS:localhost" zertifikat server.pem server.key server ext_server \
    -cert test_ca.pem -keyfile "$tmp/ca.key"
neuer_schluessel falscher_name.key
SAN="DNS:anderer.example" zertifikat falscher_name.pem falscher_name.key falscher_name \
    ext_server -cert test_ca.pem -keyfile "$tmp/ca.key"

# Right name, but issued by itself: nobody trusts it.
neuer_schluessel fremd.key
SAN="IP:127.0.0.1" zertifikat fremd.pem fremd.key 127.0.0.1 ext_server \
    -selfsign -keyfile fremd.key
