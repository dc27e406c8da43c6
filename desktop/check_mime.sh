#!/bin/sh
# check_mime.sh XML SAMPLE_DIR: the shared-mime-info file builds a database,
# and the worked examples of the sample scene are told apart by their first
# line (each program's own type), a hand-written first line falling back to
# the common type. Skipped (77) where the tools are not installed.
command -v update-mime-database >/dev/null && command -v gio >/dev/null || exit 77
[ -f "$2/sample_tavisk.qcls" ] || exit 77
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/mime/packages"
cp "$1" /usr/share/mime/packages/freedesktop.org.xml "$dir/mime/packages/" || exit 1
update-mime-database "$dir/mime" || exit 1
cp "$2/sample_tavisk.qcls" "$2/sample_pelundra.qcls" "$dir/"
printf 'quelvo-classification={version=1,program="tavisk"}\n' > "$dir/hand.qcls"
status=0
for pair in sample_tavisk.qcls:application/x-quelvo-tavisk-classification \
            sample_pelundra.qcls:application/x-quelvo-pelundra-classification \
            hand.qcls:application/x-quelvo-classification; do
  file=${pair%%:*} expected=${pair#*:}
  type=$(XDG_DATA_HOME="$dir" XDG_DATA_DIRS="$dir" gio info -a standard::content-type \
           "$dir/$file" 2>/dev/null | sed -n 's/^ *standard::content-type: //p')
  if [ "$type" != "$expected" ]; then
    echo "$file: $type, expected $expected" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "the classification files have their programs' types"
exit $status
