#!/usr/bin/env bash
# Packaging with a certificate given signs what it ships. A throwaway CA is made here: a root, a
# code-signing leaf, and a timestamping leaf that answers as an RFC 3161 server on 127.0.0.1, the
# way a release is timestamped by a public one (Debian 12's osslsigncode 2.5 has no built-in
# timestamping). A copy of the build is packaged with it into BUILD/signed/, where the signed files
# are left for inspection; then every PE file of the zip, the installer, the MSI, and the
# uninstaller that the installer writes in a fresh Wine prefix must each carry a SHA-256 signature
# by that leaf with a timestamp, verify against that root, fail once one byte is changed, and fail
# against the system's trusted roots. The build's own, unsigned package must hold no signature.
# Usage: signing.sh BUILD_FOLDER (a Windows build after package.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
build=$(cd "$1" && pwd)
source "$root/tests/packaging/package_test.sh"
version=$(build_version "$build")
name=komorebi-memo-$version-win64
signed=$build/signed
begin_package_test signing
for f in "$build/bin/komorebi-memo.exe" "$build/$name-setup.exe"; do
    [ -f "$f" ] || fail "$f missing: build and run packaging/windows/package.sh $build first"
done
command -v osslsigncode >/dev/null || fail "osslsigncode missing"
# Whether the build's own package was made with a certificate of the caller's, which is then set
# aside: here only the throwaway one signs, timestamped by a server of the test's own.
caller_sign_status=0
"$root/packaging/windows/sign.sh" --enabled 2>/dev/null || caller_sign_status=$?
unset "${!KOMOREBI_SIGN_@}"

step "a throwaway CA: root, code signing, timestamping"
ca=$work/ca
mkdir -p "$ca"
cat >"$ca/ext.cnf" <<'EOF'
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[code]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[tsa]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
EOF
# The root signs itself; the leaves are signed by it.
for cert in root code tsa; do
    issuer=(-CA "$ca/root.pem" -CAkey "$ca/root.key" -CAcreateserial)
    [ "$cert" != root ] || issuer=(-signkey "$ca/root.key")
    openssl req -new -newkey rsa:2048 -nodes -keyout "$ca/$cert.key" -out "$ca/$cert.csr" \
        -subj "/O=Komorebi Memo test/CN=Throwaway $cert" 2>/dev/null &&
        openssl x509 -req -in "$ca/$cert.csr" "${issuer[@]}" -days 2 -extfile "$ca/ext.cnf" \
            -extensions "$cert" -out "$ca/$cert.pem" 2>/dev/null || fail "no $cert certificate"
done
# Each signature must be the code-signing leaf's own, not merely one that chains to the root.
leaf_hash=$(openssl x509 -in "$ca/code.pem" -outform DER | sha256sum | cut -d' ' -f1)

step "a timestamp server on 127.0.0.1 with the timestamping leaf"
cat >"$ca/ts.cnf" <<EOF
[tsa]
default_tsa = throwaway
[throwaway]
serial = $ca/tsa.serial
crypto_device = builtin
signer_cert = $ca/tsa.pem
signer_key = $ca/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
EOF
python3 "$root/tests/packaging/timestamp_server.py" "$ca/ts.cnf" "$work/tsa.port" &
end_also+=($!)
for _ in $(seq 100); do [ -s "$work/tsa.port" ] && break; sleep 0.1; done
[ -s "$work/tsa.port" ] || fail "the timestamp server did not start"

step "a copy of the build packaged with the certificate into $signed"
rm -rf "$signed"
mkdir -p "$signed/bin"
cp "$build/CMakeCache.txt" "$signed/"
cp "$build/bin/komorebi-memo.exe" "$signed/bin/"
# No proxy may stand between osslsigncode and the server.
env -u http_proxy -u HTTP_PROXY KOMOREBI_SIGN_CERT="$ca/code.pem" KOMOREBI_SIGN_KEY="$ca/code.key" \
    KOMOREBI_GUIDE_PICTURES="${KOMOREBI_GUIDE_PICTURES:-$build/guide-pictures}" \
    KOMOREBI_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/tsa.port")" \
    "$root/packaging/windows/package.sh" "$signed" >"$signed/package.log" 2>&1 || {
    cat "$signed/package.log" >&2
    fail "packaging with a certificate failed"
}
! grep -n "left unsigned" "$signed/package.log" ||
    fail "a file was left unsigned with a certificate given"
setup=$signed/$name-setup.exe
unzip -q "$signed/$name.zip" -d "$work/zip"
mapfile -t pe_files < <(find "$work/zip" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
[ "${#pe_files[@]}" -ge 10 ] || fail "only ${#pe_files[@]} PE files in the zip"
msi=$signed/$name.msi
[ -f "$msi" ] || fail "no MSI was made"

# verify FILE [osslsigncode options]: verification's output in $work/verify.txt, its status returned
verify()
{
    local file=$1
    shift
    osslsigncode verify -in "$file" "$@" >"$work/verify.txt" 2>&1
}
check_signed() # file
{
    local file=$1 label tampered=$work/tampered offset byte
    label=${file#"$work/zip/$name/"}
    [ "$label" != "$file" ] || label=$(basename "$file")
    verify "$file" -CAfile "$ca/root.pem" -TSA-CAfile "$ca/root.pem" \
        -require-leaf-hash "sha256:$leaf_hash" || {
        cat "$work/verify.txt" >&2
        fail "$label does not verify against the throwaway root"
    }
    grep -q '^Message digest algorithm *: SHA256' "$work/verify.txt" ||
        fail "$label is not signed with SHA-256"
    grep -q '^Timestamp Server Signature verification: ok' "$work/verify.txt" ||
        fail "$label has no timestamp that verifies"
    grep -q '^Number of verified signatures: 1$' "$work/verify.txt" ||
        fail "$label is not signed once"
    ! verify "$file" || fail "$label verifies against the system's trusted roots"
    grep -q 'unable to get local issuer certificate' "$work/verify.txt" ||
        fail "$label failed against the system's roots for another reason than its issuer"
    cp "$file" "$tampered"
    offset=$(($(stat -c %s "$file") / 2))
    byte=$(od -An -tu1 -j "$offset" -N1 "$file" | tr -d ' ')
    # shellcheck disable=SC2059 # the format is the byte itself
    printf "\\$(printf '%03o' $((byte ^ 0xff)))" |
        dd of="$tampered" bs=1 seek="$offset" conv=notrunc status=none
    ! verify "$tampered" -CAfile "$ca/root.pem" -TSA-CAfile "$ca/root.pem" ||
        fail "$label still verifies with byte $offset changed"
    grep -q 'MISMATCH' "$work/verify.txt" ||
        fail "$label with byte $offset changed failed, but not on its digest"
    echo "  $label"
}

step "each PE file of the zip, the installer and the MSI: signed, verified, tampered"
for f in "${pe_files[@]}" "$setup" "$msi"; do check_signed "$f"; done

step "the signed installer installs silently in a fresh Wine prefix; its uninstaller is signed"
begin_wine_pc
timeout 300 wine "$setup" /S || fail "the silent install of the signed installer failed or hung"
timeout 120 wineserver -w
installed=$(find "$WINEPREFIX/drive_c/users" -type d -path '*/Programs/komorebi-memo' | head -n1)
[ -n "$installed" ] && [ -f "$installed/uninstall.exe" ] ||
    fail "the signed installer installed nothing"
# The installer carries the signed files, as the zip does.
(cd "$work/zip/$name" && find . -type f) | while read -r f; do
    cmp -s "$work/zip/$name/$f" "$installed/$f" || fail "the installed $f is not the zip's"
done
cp "$installed/uninstall.exe" "$work/uninstall.exe"
check_signed "$work/uninstall.exe"

if [ "$caller_sign_status" = 1 ]; then
    step "the build's own package, made with no certificate, holds no signature"
    unsigned=("$build/$name-setup.exe" "$build/package/$name/komorebi-memo.exe")
    [ ! -f "$build/$name.msi" ] || unsigned+=("$build/$name.msi")
    for f in "${unsigned[@]}"; do
        ! osslsigncode extract-signature -in "$f" -out "$work/signature.der" >/dev/null 2>&1 ||
            fail "${f#"$build/"} is signed, though no certificate was given"
    done
fi
step "done; the signed files are in $signed"
