#!/bin/sh
# Fails when any of the given programs loads a Qt library: the tools and the
# fuzz target are built on the plain core alone.
status=0
for program in "$@"; do
  libs=$(ldd "$program") || { echo "cannot list the libraries of $program" >&2; exit 1; }
  if echo "$libs" | grep -i 'libqt'; then
    echo "$program links Qt" >&2
    status=1
  else
    echo "$program: no Qt"
  fi
done
exit $status
