# How scripts/web builds the libraries the game links, for WebAssembly. Sourced by scripts/web;
# the cache key covers this file, so a change here builds every library again.
#
# Each library comes from its Debian source package (already unpacked by scripts/web in $src),
# built static with emscripten into $prefix. Nothing here may reach the network: emscripten's own
# ports are never named, and each build turns off what would look for more than it needs.

# shellcheck shell=bash

web_cmake() {  # web_cmake SOURCE BUILD [CMAKE ARGS...]
    local source=$1 build=$2
    shift 2
    emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
    cmake --build "$build" -j "$jobs"
    cmake --install "$build"
}

build_zlib() {
    local s
    s=$(source_dir zlib)
    (cd "$s" && CFLAGS="-O2" emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a &&
        emmake make install)
}

build_spng() {
    # One C file; its CMake file cannot make the static library alone.
    local s
    s=$(source_dir libspng)
    emcc -O2 -c "$s/spng/spng.c" -I"$prefix/include" -DSPNG_STATIC -o "$work/spng.o"
    emar rcs "$prefix/lib/libspng.a" "$work/spng.o"
    cp "$s/spng/spng.h" "$prefix/include/"
}

build_freetype() {
    # With the zlib above: its own copy would clash with it at the link.
    web_cmake "$(source_dir freetype)" "$work/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
}

build_sdl2() {
    # Threads off: the page runs on the browser's main thread, without shared memory.
    web_cmake "$(source_dir libsdl2)" "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON
}

build_sdl2_ttf() {
    web_cmake "$(source_dir libsdl2-ttf)" "$work/sdl2_ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
        -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
}

build_sdl2_mixer() {
    # The game's sounds are WAV files: every other format stays out.
    web_cmake "$(source_dir libsdl2-mixer)" "$work/sdl2_mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON \
        -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}

build_sqlite() {
    local s
    s=$(source_dir sqlite3)
    # The amalgamation is generated from the full sources by the host's compiler and tclsh.
    mkdir -p "$work/sqlite-host"
    (cd "$work/sqlite-host" && "$s/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h)
    # One tab is the only user of its save: no threads, no extensions to load.
    emcc -O2 -c "$work/sqlite-host/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
    mkdir -p "$prefix/lib" "$prefix/include"
    emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
    cp "$work/sqlite-host/sqlite3.h" "$s/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
        cp "$work/sqlite-host/sqlite3.h" "$prefix/include/"
}

build_headers() {
    # Header-only libraries from their installed Debian packages; stb's picture scaler gets its
    # implementation compiled here, as Debian's libstb does natively.
    mkdir -p "$prefix/include" "$prefix/lib"
    cp -r /usr/include/nlohmann /usr/include/tweeny "$prefix/include/"
    mkdir -p "$prefix/include/stb"
    cp /usr/include/stb/stb_image_resize.h "$prefix/include/stb/"
    printf '#define STB_IMAGE_RESIZE_IMPLEMENTATION\n#include "stb_image_resize.h"\n' >"$work/stb.c"
    emcc -O2 -c "$work/stb.c" -I"$prefix/include/stb" -o "$work/stb.o"
    emar rcs "$prefix/lib/libstb.a" "$work/stb.o"
}

timed() {  # timed NAME...: runs the build steps NAME in turn, saying how long each took
    local step t
    for step in "$@"; do
        t=$SECONDS
        "build_$step"
        echo "deps: $step built in $((SECONDS - t)) s"
    done
}

build_all_deps() {
    # Most of the time goes to configure steps, which run one check after another on one core:
    # the chains that do not wait for each other run side by side, each with its own log.
    local chain chains pids=() names=() failed=0 i
    chains=("headers zlib spng freetype" "sdl2 sdl2_mixer" "sqlite")
    for chain in "${chains[@]}"; do
        # shellcheck disable=SC2086 # the chain is a list of step names
        (
            set -e
            timed $chain
        ) >"$work/${chain%% *}.log" 2>&1 &
        pids+=($!)
        names+=("${chain%% *}")
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            failed=1
            echo "deps: the chain starting with ${names[$i]} failed"
        fi
        cat "$work/${names[$i]}.log"
    done
    [ "$failed" -eq 0 ] || return 1
    timed sdl2_ttf  # it needs both SDL2 and freetype
}
