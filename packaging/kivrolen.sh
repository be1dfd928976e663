#!/bin/sh
# Kivrolen keeps its book (DATA.dat) and side files in the current directory: start it
# in the book directory, $KIVROLEN_BOOK_DIR or ~/Kivrolen.
book="${KIVROLEN_BOOK_DIR:-$HOME/Kivrolen}"
mkdir -p "$book" && cd "$book" || exit 1
exec /usr/lib/kivrolen/kivrolen "$@"
