#!/bin/sh
# Prints the exports that point every outside site of the program at the fixture site on
# 127.0.0.1:PORT. Use:  eval "$(tools/fixture-site/env.sh 8765)"
port=${1:?usage: env.sh PORT}
base=http://127.0.0.1:$port
for site in ENGINE1 ENGINE2 ENGINE3 ENGINE4 ENGINE5 PLAY1 PLAY2 PLAY3 PLAY4 PLAY5; do
  echo "export QUARN_SITE_$site=$base/$(echo "$site" | tr 'A-Z' 'a-z')"
done
echo "export QUARN_SITE_TORRENT_DETAILS=$base/torrent-details"
echo "export QUARN_SITE_TORRENT_FILE=$base/torrent-file"
echo "export QUARN_SITE_MAKER=$base/maker"
