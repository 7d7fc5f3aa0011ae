#!/usr/bin/env bash
# Every option the programs' --help prints is described in their man pages: each
# option of `marrowtone --help` in marrowtone.1, each marrowtone-cli command in
# a section of its own in marrowtone-cli.1 with every option of its --help there
# (or among the common options). The help is read now, so an option added to a
# program and not to its page fails here.
# Usage: man_pages_cover_options.sh MARROWTONE MARROWTONE_CLI MAN_DIR
set -euo pipefail
station=$1 cli=$2 man=$3
failed=0

# The options a help text names (--long and -s), one a line.
options() { grep -oE -- '(^|[ ,[(|])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[] ,[(|]+//' | sort -u; }
# A page's text without roff's escapes for hyphens and fonts.
plain() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(lq\|\\(rq//g'; }
# Whether the text on standard input holds the option as a word of its own.
has() { grep -qE -- "(^|[^A-Za-z0-9-])$1([^A-Za-z0-9-]|\$)"; }
missing() { echo "$1: $2 is not described" >&2; failed=1; }

page=$(plain < "$man/marrowtone.1")
for opt in $("$station" --help | options); do
  has "$opt" <<< "$page" || missing marrowtone.1 "$opt"
done

page=$(plain < "$man/marrowtone-cli.1")
# The common options: the page's COMMON OPTIONS section.
common=$(awk '/^\.SH COMMON OPTIONS/{on=1; next} /^\.S[HS] /{on=0} on' <<< "$page")
for opt in $("$cli" --help | options); do
  has "$opt" <<< "$common" || missing marrowtone-cli.1 "$opt (common options)"
done
commands=$("$cli" --help | awk '/^Subcommands:/{on=1; next} on && /^  [a-z]/{print $1}')
[ -n "$commands" ] || { echo "marrowtone-cli --help lists no commands" >&2; exit 1; }
for command in $commands; do
  section=$(awk -v c="$command" '$1 == ".SS" && $2 == c {on=1; next} /^\.S[HS] /{on=0} on' <<< "$page")
  if [ -z "$section" ]; then
    missing marrowtone-cli.1 "the command $command (no .SS $command section)"
    continue
  fi
  for opt in $("$cli" "$command" --help | options); do
    has "$opt" <<< "$section" || has "$opt" <<< "$common" || missing marrowtone-cli.1 "$command $opt"
  done
done
exit $failed
