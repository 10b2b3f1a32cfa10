#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main menu DRAV on the demo installation demo/.
# The demo folder is kept between runs, with whatever was entered, posted and billed in it;
# pass --reset to make it anew.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") ;;
  --reset) rm -rf demo ;;
  *) echo "usage: scripts/demo.sh [--reset]" >&2; exit 2 ;;
esac
scripts/install-deps.sh
scripts/build.sh
root=$(pwd)
if [ ! -f demo/DRAV.SYS ]; then
  rm -rf demo
  build/bin/dravctl init --demo demo
fi
cd demo
# The programs find each other beside the running one; PATH is the fallback.
export PATH="$root/build/bin:$PATH"
exec "$root/build/bin/DRAV"
