#!/usr/bin/env bash
# Installs what the browser build needs on a Debian 12 machine (only what is missing, with sudo when not
# root): Debian's emscripten (with its clang and node), the tools that build the libraries from their
# source packages, the header-only libraries and the UI font the game shares with the native build, and
# a deb-src entry for the same archive so that apt-get can fetch those source packages.
# Usage: scripts/web-setup.sh [--test]   (--test: also chromium and npm, for the browser test)
set -euo pipefail

PACKAGES=(
    emscripten nodejs python3 cmake ninja-build make m4 xz-utils dpkg-dev
    nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core openssl hostname
)
if [ "${1:-}" = "--test" ]; then
    PACKAGES+=(chromium)
    # A node from elsewhere may bring its own npm; Debian's comes as a package.
    if ! command -v npm >/dev/null 2>&1; then
        PACKAGES+=(npm)
    fi
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# apt-get source needs a deb-src line for every archive the machine installs from: the same entries with
# the source type, in a file of their own.
SOURCES_FILE=/etc/apt/sources.list.d/zorvane-src.sources
LIST_FILE=/etc/apt/sources.list.d/zorvane-src.list
GENERATED="$(mktemp -d)"
trap 'rm -rf "$GENERATED"' EXIT
has_deb_src() {
    grep -rqsE '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/
}
updated=0
if ! has_deb_src; then
    echo "web setup: adding deb-src entries for the configured archives"
    # Debian's own archives only: another vendor's archive may have no sources to index.
    python3 - "$GENERATED/src.sources" "$GENERATED/src.list" <<'PY'
import glob, sys
paragraphs, lines = [], []
for name in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for block in open(name).read().split("\n\n"):
        fields = [l for l in block.splitlines() if l.strip() and not l.lstrip().startswith("#")]
        keyed = {l.split(":", 1)[0].strip(): l.split(":", 1)[1].strip() for l in fields if ":" in l}
        if "deb" in keyed.get("Types", "").split() and "debian" in keyed.get("URIs", ""):
            paragraphs.append("\n".join("Types: deb-src" if l.startswith("Types:") else l for l in fields))
for name in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        for line in open(name):
            if line.split()[:1] == ["deb"] and "debian" in line:
                lines.append("deb-src" + line.strip()[3:])
    except OSError:
        pass
open(sys.argv[1], "w").write("\n\n".join(paragraphs) + "\n" if paragraphs else "")
open(sys.argv[2], "w").write("\n".join(lines) + "\n" if lines else "")
PY
    if [ -s "$GENERATED/src.sources" ]; then
        $SUDO install -m 644 "$GENERATED/src.sources" "$SOURCES_FILE"
    fi
    if [ -s "$GENERATED/src.list" ]; then
        $SUDO install -m 644 "$GENERATED/src.list" "$LIST_FILE"
    fi
    $SUDO apt-get update -qq
    updated=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# A node that is not Debian's package (installed by hand) is fine too.
if command -v node >/dev/null 2>&1; then
    missing=("${missing[@]/nodejs/}")
fi
read -r -a missing <<<"${missing[*]:-}"
if [ ${#missing[@]} -eq 0 ]; then
    echo "web setup: all packages present"
    exit 0
fi
echo "web setup: installing ${missing[*]}"
if [ "$updated" -eq 0 ]; then
    $SUDO apt-get update -qq
fi
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
