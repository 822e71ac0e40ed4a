#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones), non-interactively.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config
    libgmp-dev nlohmann-json3-dev libbullet-dev
    libsdl2-dev libsdl2-mixer-dev libasound2-dev libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core
    libcurl4-openssl-dev libssl-dev libfmt-dev libcli11-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri libglx-mesa0 openssl ca-certificates python3 clang-format
    clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
