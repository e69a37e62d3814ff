#!/usr/bin/env bash
# Installs, once, every Debian package the build and the tests need. Each
# subsystem lists its packages in scripts/packages/<subsystem>.txt (one name a
# line, '#' starts a comment); npm packages pinned in package-lock.json are
# installed when the lock file exists.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

mapfile -t PACKAGES < <(cat "$root"/scripts/packages/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

if [ -f "$root/package-lock.json" ]; then
  # Reinstall only when the lock file changed since the last install.
  stamp="$root/node_modules/.lumivox-lock-stamp"
  if ! cmp -s "$root/package-lock.json" "$stamp" 2>/dev/null; then
    (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$root/package-lock.json" "$stamp"
  fi
fi
