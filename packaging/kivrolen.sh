#!/bin/sh
# Kivrolen keeps its book (DATA.dat) and side files in the current directory: start it
# in the book directory, $KIVROLEN_BOOK_DIR or ~/Kivrolen. The folders made for it, and
# ~/Kivrolen always, are the user's alone.
book="${KIVROLEN_BOOK_DIR:-$HOME/Kivrolen}"
(umask 077 && mkdir -p "$book") || exit 1
if [ -z "$KIVROLEN_BOOK_DIR" ]; then chmod 0700 "$book" || exit 1; fi
cd "$book" || exit 1
exec /usr/lib/kivrolen/kivrolen "$@"
