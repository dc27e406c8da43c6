#!/bin/sh
# check_layers.sh SOURCE_DIR: the folders depend one way. Each line below names
# a folder and the folders its files may include from; an include of any other
# folder (a folder including one that includes it back, say) fails. bench/
# (OpenCV doing our kernels' jobs, the cold starts) includes none: it measures
# the programs from outside.
cd "$1" || exit 1
status=0
while read -r folder allowed; do
  [ -d "$folder" ] || continue
  for used in $(grep -rhoE '#include "[a-z_]+/' "$folder" --include='*.cpp' --include='*.h' |
                sed 's/#include "//; s#/##' | sort -u); do
    case " $folder $allowed " in
      *" $used "*) ;;
      *)
        echo "$folder/ includes $used/:" >&2
        grep -rlE "#include \"$used/" "$folder" >&2
        status=1
        ;;
    esac
  done
done <<'LAYERS'
scene
assess scene
twoband scene assess
levelslice scene twoband assess
mlclass scene twoband assess
singleband scene
samplescene scene twoband
importer scene
bench
LAYERS
[ $status -eq 0 ] && echo "every folder includes only the folders below it"
exit $status
