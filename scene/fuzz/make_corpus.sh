#!/usr/bin/env bash
# Writes a small seed corpus for the band-file fuzz target into $1.
set -euo pipefail
out=${1:?usage: make_corpus.sh DIR}
mkdir -p "$out"
: > "$out/empty"
printf 'x' > "$out/one-byte"
# A header with every field filled, Shift-JIS text, a NUL and invalid bytes.
header() {
  python3 - "$@" <<'PY'
import sys
h = bytearray(b' ' * 512)
def put(off, text):
    h[off:off + len(text)] = text
put(0, b'0120'); put(16, b'0340'); put(24, b'1   '); put(40, b'4   ')
put(88, b'1999/07'); put(113, b'108/036  ')
put(180, '衛星'.encode('shift_jis') + b'\x00AB'); put(208, b'\x81\xff\xa0<a>')
sys.stdout.buffer.write(bytes(h))
PY
}
header > "$out/header-only"
{ header; head -c 204800 /dev/urandom; } > "$out/complete"
{ header; head -c 1000 /dev/zero; } > "$out/short-pixels"
# Display-range texts, good and bad.
for t in '12' '  -7' '+5' '2147483647' '-2147483648' '2147483648' '12 ' '$10' ' 1.5'; do
  printf '%s' "$t" > "$out/range-$(printf '%s' "$t" | od -An -tx1 | tr -d ' \n')"
done
