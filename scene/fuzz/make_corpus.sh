#!/usr/bin/env bash
# Writes a small seed corpus for the fuzz targets (band files, range texts,
# classification files) into $1; each target is given all of it.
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
# Classification files of both programs, with the entries each may hold.
cat > "$out/tavisk.qcls" <<'QCLS'
quelvo-classification = { version = 1, program = "tavisk" }
[band1]
path = "sample_band4.dat"
scene = "QUELVO-1/MSS-6 108-036 2026-04 1000,1200 1"
band = "4"
size = 205312
header = "248abca5e3c46b8b"
range = [6, 179]
[band2]
path = "/data/sample_band5.dat"
scene = "QUELVO-1/MSS-6 108-036 2026-04 1000,1200 \\x00"
band = "5"
size = 205312
header = "690610f477f50acb"
range = [-3, 150]
[categories]
names = ["深い水", "ダム \"湖\"", "森\\林", "畑\tと草地", "裸地 🌱", ""]
[tavisk]
boxes = [
  { code = 4, low1 = 84, high1 = 133, low2 = 60, high2 = 88 },
  { code = 1, low1 = 0, high1 = -32767, low2 = 32767, high2 = 256 },
]
[accuracy]
reference = "sample_truth.dat"
QCLS
sed -e 's/"tavisk" }/"pelundra" }/' -e '/^\[tavisk\]/,/^\]/d' "$out/tavisk.qcls" > "$out/pelundra.qcls"
cat >> "$out/pelundra.qcls" <<'QCLS'
[discriminant]
reject = 0.999
[[training]]
code = 1
area = { x1 = 62, y1 = 152, x2 = -512, y2 = 400 }
mean1 = 8.08514
mean2 = 4.828125
var1 = 1e-45
var2 = 3.4028235e38
cov12 = -0.0
[[training]]
code = 3
mean1 = 0.1
mean2 = 12
var1 = 0.30000001192092896
var2 = 6.2560053
cov12 = 4.057437
QCLS
# Points files of check points: labelled, half-labelled, a spreadsheet's.
printf 'point,column,line,stratum,stratum_pixels,reference,scene,note\n1,10,20,2,5000,3,satellite=LANDSAT7,"a, ""b""\nc"\n2,11,20,0,700,,satellite=LANDSAT7,\n' \
  > "$out/points.csv"
printf '\357\273\277reference,point,column,line,stratum,stratum_pixels\r\n0,1,512,400,6,1\r\n,2,1,1,0,204799\r\n' \
  > "$out/points-crlf.csv"
