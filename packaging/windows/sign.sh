#!/usr/bin/env bash
# Authenticode signatures (SHA-256) on Windows files, made in place, when a certificate is given;
# without one nothing is signed, nothing fails, and a line says so. Managed PCs may run only signed
# files, DLLs included, and SmartScreen warns about unsigned downloads.
# Usage: sign.sh FILE...    signs each PE file or MSI in place
#        sign.sh --enabled  exits 0 when a certificate is given, 1 when none is
# A half-given certificate, like any error, exits 2.
# A certificate is given as either
#   KOMOREBI_SIGN_CERT, KOMOREBI_SIGN_KEY  PEM files: the certificate (with its intermediates) and
#                                          its key
# or, for a key on a hardware token,
#   KOMOREBI_SIGN_PKCS11_MODULE            the token's PKCS#11 module (a .so)
#   KOMOREBI_SIGN_KEY_ID                   the key on it: a pkcs11: URI or its id
#   and the certificate from KOMOREBI_SIGN_CERT or, on the token, KOMOREBI_SIGN_PKCS11_CERT (URI)
#   KOMOREBI_SIGN_PKCS11_ENGINE            the OpenSSL engine for it (default: the "pkcs11" engine
#                                          of libengine-pkcs11-openssl)
# Optional:
#   KOMOREBI_SIGN_PASS_FILE                a file holding the key's password or the token's PIN
#   KOMOREBI_SIGN_TIMESTAMP_URL            RFC 3161 timestamp servers, tried in turn (space apart):
#                                          a timestamped signature stays valid after the
#                                          certificate expires
#   KOMOREBI_SIGN_URL                      the web address shown with the signature
set -euo pipefail
source "$(dirname "$0")/../names.env"
die() { echo "sign: ERROR: $*" >&2; exit 2; }
[ $# -ge 1 ] || { echo "usage: $0 FILE... | --enabled" >&2; exit 2; }

cert=${KOMOREBI_SIGN_CERT:-}
key=${KOMOREBI_SIGN_KEY:-}
module=${KOMOREBI_SIGN_PKCS11_MODULE:-}
key_id=${KOMOREBI_SIGN_KEY_ID:-}
token_cert=${KOMOREBI_SIGN_PKCS11_CERT:-}
args=()
# A half-given certificate is a mistake to stop at, not a build to ship unsigned.
if [ -n "$module" ]; then
    [ -n "$key_id" ] || die "KOMOREBI_SIGN_PKCS11_MODULE is set but KOMOREBI_SIGN_KEY_ID is not"
    [ -z "$key" ] || die "KOMOREBI_SIGN_KEY and KOMOREBI_SIGN_PKCS11_MODULE are both set: one key"
    [ -f "$module" ] || die "no PKCS#11 module $module"
    engine=${KOMOREBI_SIGN_PKCS11_ENGINE:-}
    [ -z "$engine" ] || args+=(-pkcs11engine "$engine")
    args+=(-pkcs11module "$module")
    if [ -n "$token_cert" ]; then
        args+=(-pkcs11cert "$token_cert")
    else
        [ -n "$cert" ] || die "a token key needs KOMOREBI_SIGN_CERT or KOMOREBI_SIGN_PKCS11_CERT"
        [ -f "$cert" ] || die "no certificate $cert"
        args+=(-certs "$cert")
    fi
    args+=(-key "$key_id")
    how="the key on the token"
elif [ -n "$cert$key$key_id$token_cert" ]; then
    [ -n "$cert" ] && [ -n "$key" ] ||
        die "KOMOREBI_SIGN_CERT and KOMOREBI_SIGN_KEY must be set together (or a PKCS#11 module)"
    [ -f "$cert" ] || die "no certificate $cert"
    [ -f "$key" ] || die "no key $key"
    args+=(-certs "$cert" -key "$key")
    how=$(basename "$cert")
else
    [ "$1" = --enabled ] && exit 1
    echo "sign: no certificate given (KOMOREBI_SIGN_CERT and KOMOREBI_SIGN_KEY, or" \
        "KOMOREBI_SIGN_PKCS11_MODULE and KOMOREBI_SIGN_KEY_ID): $# file(s) left unsigned"
    exit 0
fi
[ "$1" = --enabled ] && exit 0
command -v osslsigncode >/dev/null || die "osslsigncode missing"

if [ -n "${KOMOREBI_SIGN_PASS_FILE:-}" ]; then
    [ -f "$KOMOREBI_SIGN_PASS_FILE" ] || die "no password file $KOMOREBI_SIGN_PASS_FILE"
    args+=(-readpass "$KOMOREBI_SIGN_PASS_FILE")
fi
args+=(-h sha256 -n "$PRODUCT_NAME_JA")
[ -z "${KOMOREBI_SIGN_URL:-}" ] || args+=(-i "$KOMOREBI_SIGN_URL")
if [ -n "${KOMOREBI_SIGN_TIMESTAMP_URL:-}" ]; then
    for url in $KOMOREBI_SIGN_TIMESTAMP_URL; do args+=(-ts "$url"); done
    how+=", timestamped by $KOMOREBI_SIGN_TIMESTAMP_URL"
else
    how+=", not timestamped"
fi

for file in "$@"; do
    [ -f "$file" ] || die "no file $file"
    signed=$file.signing
    log=$file.signing.log
    # The signed copy is written beside it, then over it: the file keeps its mode and its inode,
    # which makensis, reading back the uninstaller it handed over, may still hold.
    osslsigncode sign "${args[@]}" -in "$file" -out "$signed" >"$log" 2>&1 || {
        cat "$log" >&2
        rm -f "$signed" "$log"
        die "could not sign $file"
    }
    cp -- "$signed" "$file"
    rm -f "$signed" "$log"
    echo "sign: $(basename "$file") ($how)"
done
