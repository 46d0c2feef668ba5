#!/bin/sh
# Installs what is missing, builds the web game (scripts/build-web.sh) and
# vantrel-server, and starts the server on port 8080: the game at
# http://localhost:8080/, online play at ws://localhost:8080/ws, the rooms
# kept in server-data/vantrel-rooms.sqlite (git-ignored), so that a restart
# finds them again. Ctrl+C stops it (every player's connection is closed
# with 1001, going away).
# More arguments go to vantrel-server (vantrel-server --help), after ours:
#   sh scripts/serve.sh --listen 0.0.0.0     # reachable from other machines
#   sh scripts/serve.sh --port 9000
# The server speaks plain HTTP: for players on the internet put nginx or
# HAProxy with TLS in front (docs/hosting.md).
# Usage: sh scripts/serve.sh [VANTREL-SERVER OPTION]...
set -e
cd "$(dirname "$0")/.."
sh scripts/build-web.sh
scripts/lib/build-server.sh
mkdir -p server-data
exec build-server/vantrel-server --port 8080 --web dist/web --data server-data/vantrel-rooms.sqlite "$@"
