#!/usr/bin/env bash
# Builds the browser build's libraries once, with emcc, from Debian's source packages, into a cache that
# outlives the checkout: bullet, gmp, imgui, SDL2, SDL2_mixer and fmt, plus the header-only json, CLI11 and
# stb headers copied from their installed packages. A library is rebuilt only when its recipe below or its
# source package changes. Every object is built with -pthread: the page runs the save thread as a worker.
#
# Usage: web/deps.sh            (expects emcc and the Debian packages of scripts/web.sh)
# Environment: ZRV_WEB_CACHE (default ${XDG_CACHE_HOME:-$HOME/.cache}/zorvane-web), ZRV_WEB_JOBS (default 4).
set -euo pipefail

CACHE="${ZRV_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvane-web}"
JOBS="${ZRV_WEB_JOBS:-4}"
SRC="$CACHE/src"
WORK="$CACHE/work"
PREFIX="$CACHE/prefix"
mkdir -p "$SRC" "$WORK" "$PREFIX/include" "$PREFIX/lib"

# Debian's emcc runs its JavaScript parts with node and Debian's node modules (acorn).
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# What every library is compiled with; part of each recipe's fingerprint.
OPT="-O2"
CFLAGS_ALL="$OPT -pthread"
CXXFLAGS_ALL="$OPT -pthread -fexceptions"

log() { printf 'web deps: %s\n' "$*"; }

# The source tree of a Debian source package, unpacked once with Debian's patches applied.
# Prints the folder.
source_of() {
    local package="$1"
    local version
    version="$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V | tail -1)"
    local folder="${version#*:}"
    if [ -z "$version" ]; then
        echo "web deps: no source package $package (is there a deb-src entry? scripts/web.sh adds one)" >&2
        return 1
    fi
    local dir="$SRC/$package-$folder"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$SRC/download-$package"
        mkdir -p "$SRC/download-$package"
        (cd "$SRC/download-$package" && apt-get source --download-only -qq "$package=$version" >&2)
        local dsc
        dsc="$(ls "$SRC/download-$package"/*.dsc)"
        dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
        rm -rf "$SRC/download-$package" "$SRC"/*.orig.tar.*
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

# Runs a recipe unless the installed result carries the same fingerprint (recipe text, flags, source).
build() {
    local name="$1"
    local package="$2"
    local dir
    dir="$(source_of "$package")"
    local stamp="$PREFIX/.built-$name"
    local fingerprint
    fingerprint="$( (declare -f "build_$name"; echo "$CFLAGS_ALL $CXXFLAGS_ALL $dir"; emcc --version | sed -n 1p) |
        sha256sum | cut -c1-16)"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$fingerprint" ]; then
        return 0
    fi
    log "building $name from $(basename "$dir")"
    local started=$SECONDS
    rm -rf "${WORK:?}/$name"
    mkdir -p "$WORK/$name"
    ("build_$name" "$dir" "$WORK/$name")
    echo "$fingerprint" >"$stamp"
    log "$name built in $((SECONDS - started)) s"
}

cmake_build() {
    local source="$1"
    local work="$2"
    shift 2
    emcmake cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_C_FLAGS_RELEASE="$CFLAGS_ALL" -DCMAKE_CXX_FLAGS_RELEASE="$CXXFLAGS_ALL" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$work/configure.log"
    cmake --build "$work" -j "$JOBS" >"$work/build.log"
    cmake --install "$work" >"$work/install.log"
}

# Bullet as Debian builds it for the native game (single precision), only the three libraries the
# game links. No exceptions pass through it, so it is built without them (fewer JavaScript trampolines).
build_bullet() {
    emcmake cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_C_FLAGS_RELEASE="$CFLAGS_ALL" -DCMAKE_CXX_FLAGS_RELEASE="$CFLAGS_ALL" \
        -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
        -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
        -DUSE_GRAPHICAL_BENCHMARK=OFF >"$2/configure.log"
    cmake --build "$2" -j "$JOBS" --target LinearMath BulletCollision BulletDynamics >"$2/build.log"
    mkdir -p "$PREFIX/include/bullet"
    (cd "$1/src" && find . -name '*.h' -exec install -D -m 644 {} "$PREFIX/include/bullet/{}" \;)
    find "$2" -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' |
        xargs -I{} install -m 644 {} "$PREFIX/lib/"
}

# GMP in portable C (no assembly for this host), with the C++ class interface. The source package leaves
# out the manual, so configure must not ask for doc/Makefile; only the libraries are built.
build_gmp() {
    cp -a "$1/." "$2/src"
    cd "$2/src"
    sed -i 's| doc/Makefile||' configure
    sed -i 's|^SUBDIRS = .*|SUBDIRS = mpn mpz mpq mpf printf scanf rand cxx|' Makefile.in
    emconfigure ./configure --host=none --build="$(./config.guess)" --disable-assembly ABI=standard \
        --enable-cxx --disable-shared --enable-static --prefix="$PREFIX" \
        CFLAGS="$CFLAGS_ALL" CXXFLAGS="$CXXFLAGS_ALL" >"$2/configure.log" 2>&1
    emmake make -j "$JOBS" >"$2/build.log" 2>&1
    emmake make install >"$2/install.log" 2>&1
}

# SDL2 for the browser (video through a canvas with WebGL, audio through Web Audio), with threads.
build_sdl2() {
    cmake_build "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON -DSDL_THREADS=ON
}

# SDL_mixer without any decoder: the game synthesises its clips and plays them as raw samples.
build_sdl2_mixer() {
    cmake_build "$1" "$2" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_WAVPACK=OFF \
        -DSDL2MIXER_INSTALL=ON -DCMAKE_PREFIX_PATH="$PREFIX" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
}

build_fmt() {
    cmake_build "$1" "$2" -DFMT_DOC=OFF -DFMT_TEST=OFF -DFMT_INSTALL=ON
}

# Dear ImGui has no build system of its own: the core and the SDL2 and OpenGL 3 (WebGL2 here) backends.
build_imgui() {
    local out="$2"
    local sources=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp
        backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp)
    local objects=()
    for s in "${sources[@]}"; do
        local o
        o="$out/$(basename "$s" .cpp).o"
        em++ $CXXFLAGS_ALL -std=c++17 -I"$1" -I"$PREFIX/include/SDL2" -c "$1/$s" -o "$o"
        objects+=("$o")
    done
    emar rcs "$PREFIX/lib/libimgui.a" "${objects[@]}"
    mkdir -p "$PREFIX/include/imgui/backends"
    install -m 644 "$1"/*.h "$PREFIX/include/imgui/"
    install -m 644 "$1"/backends/imgui_impl_sdl.h "$1"/backends/imgui_impl_opengl3.h \
        "$1"/backends/imgui_impl_opengl3_loader.h "$PREFIX/include/imgui/backends/"
}

# Header-only libraries: the same headers the native build uses, from their installed packages; stb's
# image writer (the screenshot) also gets its one compiled part, as Debian's libstb has it.
copy_headers() {
    local dir
    for dir in /usr/include/nlohmann /usr/include/CLI /usr/include/stb; do
        if [ ! -d "$dir" ]; then
            echo "web deps: $dir is missing (its Debian package is in scripts/web.sh)" >&2
            return 1
        fi
        rm -rf "$PREFIX/include/$(basename "$dir")"
        cp -a "$dir" "$PREFIX/include/"
    done
    if [ ! -f "$PREFIX/lib/libstb.a" ] || [ /usr/include/stb/stb_image_write.h -nt "$PREFIX/lib/libstb.a" ]; then
        printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n' >"$WORK/stb.c"
        emcc $CFLAGS_ALL -I"$PREFIX/include" -c "$WORK/stb.c" -o "$WORK/stb.o"
        emar rcs "$PREFIX/lib/libstb.a" "$WORK/stb.o"
    fi
}

started=$SECONDS
build bullet bullet
build gmp gmp
build sdl2 libsdl2
build sdl2_mixer libsdl2-mixer
build fmt fmtlib
build imgui imgui
copy_headers
log "libraries ready in $PREFIX ($((SECONDS - started)) s)"
