#!/bin/sh
# check_layers.sh SOURCE_DIR: the folders depend one way. Each line below names
# a folder and the folders its files may include from; an include of any other
# folder (a folder including one that includes it back, say) fails. A file
# belongs to the longest folder listed that holds it. Each fuzz target sits
# beside the reader it fuzzes (scene/fuzz/, classfile/fuzz/, checkpoints/fuzz/), in its layer.
# A folder of sources not listed fails too, so that a new folder is placed
# in the layers when it is made. bench/ (OpenCV doing our kernels' jobs, the
# cold starts) includes none: it measures the programs from outside.
cd "$1" || exit 1
LAYERS='scene
checkpoints scene
assess scene checkpoints
classfile scene
twoband scene classfile assess checkpoints
levelslice scene classfile twoband assess checkpoints
mlclass scene classfile twoband assess checkpoints
classify scene classfile twoband levelslice mlclass assess samplescene checkpoints
bands scene
singleband scene bands
samplescene scene classfile twoband mlclass
importer scene
bench'
status=0

# Every top-level folder with C++ sources must be listed (build folders,
# which hold a CMakeCache.txt, and hidden folders are not sources).
for dir in */; do
  dir=${dir%/}
  [ -f "$dir/CMakeCache.txt" ] && continue
  [ -n "$(find "$dir" \( -name '*.cpp' -o -name '*.h' \) -print -quit)" ] || continue
  if ! printf '%s\n' "$LAYERS" | cut -d' ' -f1 | grep -qx "$dir"; then
    echo "$dir/ holds sources but is not listed in cmake/check_layers.sh: add it to the layers" >&2
    status=1
  fi
done

# Every include of a folder, checked against the layers in one pass: a file
# belongs to the longest listed folder that holds it.
tops=$(printf '%s\n' "$LAYERS" | cut -d' ' -f1 | grep -v / | while read -r f; do
         [ -d "$f" ] && echo "$f"; done)
# shellcheck disable=SC2086
if ! grep -rHoE '#include "[a-z_]+/' --include='*.cpp' --include='*.h' $tops |
     awk -v layers="$LAYERS" '
       BEGIN {
         n = split(layers, lines, "\n")
         for (i = 1; i <= n; ++i) {
           k = split(lines[i], words, " ")
           folder[i] = words[1]
           allowed[words[1]] = " " lines[i] " "
         }
       }
       {
         colon = index($0, ":")
         file = substr($0, 1, colon - 1)
         used = substr($0, colon + 11)
         sub(/\/$/, "", used)
         owner = ""
         for (i = 1; i <= n; ++i)
           if (index(file, folder[i] "/") == 1 && length(folder[i]) > length(owner)) owner = folder[i]
         if (index(allowed[owner], " " used " ") == 0) {
           print file " (" owner "/) includes " used "/" > "/dev/stderr"
           bad = 1
         }
       }
       END { exit bad }'; then
  status=1
fi
[ $status -eq 0 ] && echo "every folder includes only the folders below it"
exit $status
