#!/usr/bin/env bash
# Installs what is missing, builds, and starts the system on the demo installation in demo/.
# The demo folder is kept between runs; pass --reset to make it anew.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
root=$(pwd)
if [ "${1:-}" = "--reset" ]; then rm -rf demo; fi
if [ ! -f demo/DRAV.SYS ]; then
  mkdir -p demo
  if [ -x build/bin/drav-setup ]; then
    build/bin/drav-setup --demo demo
  else
    # Until the setup tool exists: a system file with ordinary settings.
    python3 - <<'PY'
import struct
def t(s, w): return s.encode('ascii')[:w].ljust(w, b' ')
r = (t('DEMO COMPANY', 30) + t('1 MAIN STREET', 29) + t('', 29) + t('SPRINGFIELD', 25) +
     t('IL', 15) + t('62701', 10) + t('(217) 555-0100', 14) + t('', 20) + b'C' + b'N' + b' ' +
     struct.pack('<dd', 0, 0) + b'A' + t('$', 2) + t('', 30) + t('', 30) + t('MONTH', 12) +
     t('', 30) + t('', 30) + struct.pack('<ddd', 0, 0, 0) + t('customer', 8) + t('CUS', 3) +
     b' ' + t('', 24))
assert len(r) == 386
open('demo/DRAV.SYS', 'wb').write(r)
PY
  fi
fi
cd demo
export PATH="$root/build/bin:$PATH"
if [ -x "$root/build/bin/DRAV" ]; then exec "$root/build/bin/DRAV"; else exec "$root/build/bin/DRAVCMU3"; fi
