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
var2 = 65025.0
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
# Points files of many blank lines and of many empty fields (a header row of
# many columns, a line of commas), the shapes that cost a reader that splits
# the whole text first far more memory than their bytes.
python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
head = b"point,column,line,stratum,stratum_pixels,reference\n"
def write(name, text):
    with open(f"{out}/{name}", "wb") as f:
        f.write(text)
write("points-blank-lines.csv", head + b"1,1,1,0,9,\n" + b"\n" * 900000 + b"2,2,1,0,9,3\n")
write("points-blank-crs.csv", head + b"\r" * 500000 + b"\r\n" * 200000)
write("points-commas.csv", head + b"1" + b"," * 900000 + b"\n")
write("points-wide-header.csv", head[:-1] + b"," * 600000 + b"\n" + b"1,1,1,0,9,\n")
write("points-empty-fields.csv", head[:-1] + b",a" * 200 + b"\n" +
      b"".join(b"%d,%d,1,0,900,%s\n" % (k + 1, k + 1, b"," * 200) for k in range(300)))
PY
# Long and deep structures, where a reader that recurses or allocates per
# entry fails: dotted keys, table names and nested values just within the
# depth the reader takes and beyond it, an array of many boxes (about 120 KB).
python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
head = b'quelvo-classification = { version = 1, program = "tavisk" }\n'
def write(name, text):
    with open(f"{out}/{name}", "wb") as f:
        f.write(text)
write("deep-key-510.qcls", head + b"x" + b".a" * 510 + b" = 1\n")
write("deep-key-40000.qcls", b"quelvo-classification = 1\nx" + b".a" * 40000 + b" = 1\n")
write("deep-table-names.qcls", head + b"[t" + b".a" * 300 + b"]\nb" + b".a" * 300 + b" = 1\n")
write("deep-inline.qcls", head + b"x = " + b"{a.a = " * 120 + b"1" + b"}" * 120 + b"\n")
write("deep-arrays.qcls", head + b"x = " + b"[" * 250 + b"1" + b"]" * 250 + b"\n")
tavisk = open(f"{out}/tavisk.qcls", "rb").read()
boxes = b"".join(b"  { code = %d, low1 = %d, high1 = %d, low2 = %d, high2 = %d },\n"
                 % (1 + k % 6, k % 256, k % 300, k % 200, 1 + k % 256) for k in range(1800))
write("many-boxes.qcls", tavisk.replace(b"boxes = [\n", b"boxes = [\n" + boxes, 1))
PY
