#!/usr/bin/env bash
# Downloads the IPinfo Lite database with your IPINFO_TOKEN into the folder the app looks in
# first (or into the file given as the only argument).
#
#   IPINFO_TOKEN=... tools/data/fetch_ipinfo.sh [OUTPUT.mmdb]
#
# The token never appears on a command line or in the output: curl reads it from standard input.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/data/support_dir.sh
. "$here/support_dir.sh"

fail() {
    printf 'fetch_ipinfo: %s\n' "$1" >&2
    exit 1
}

[ $# -le 1 ] || fail "usage: IPINFO_TOKEN=... $0 [OUTPUT.mmdb]"
output="${1:-$(tovrel_support_dir)/ipinfo_lite.mmdb}"

if [ -z "${IPINFO_TOKEN:-}" ]; then
    fail "IPINFO_TOKEN is not set. Sign up at ipinfo.io for a free IPinfo Lite token, then run: IPINFO_TOKEN=your_token $0"
fi
# Tokens are letters and digits; anything else would change the curl configuration it is put in.
if ! [[ "$IPINFO_TOKEN" =~ ^[A-Za-z0-9]+$ ]]; then
    fail "IPINFO_TOKEN holds characters other than letters and digits; check that it was copied whole."
fi
command -v curl >/dev/null || fail "curl is needed (apt-get install curl)."

mkdir -p "$(dirname "$output")" || fail "cannot create the folder of $output"
partial="$(mktemp "$output.XXXXXX.part")" || fail "cannot write beside $output"
trap 'rm -f "$partial"' EXIT

printf 'Downloading the IPinfo Lite database to %s ...\n' "$output"
if ! printf 'url = "https://ipinfo.io/data/ipinfo_lite.mmdb?token=%s"\n' "$IPINFO_TOKEN" |
    curl --config - --fail --location --silent --show-error --retry 2 \
         --connect-timeout 20 --max-time 1800 --output "$partial"; then
    fail "the download failed (see curl's message above). A rejected token gives error 401 or 403."
fi

# The MaxMind DB metadata marker sits in the last 128 KiB of every valid file.
marker=$'\xab\xcd\xefMaxMind.com'
if ! tail -c 131072 "$partial" | LC_ALL=C grep -qaF "$marker"; then
    fail "the downloaded file is not a MaxMind DB file; nothing was replaced."
fi

chmod 644 "$partial"
mv -f "$partial" "$output"
trap - EXIT
printf 'Saved %s (%s bytes).\n' "$output" "$(wc -c <"$output" | tr -d ' ')"
