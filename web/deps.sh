# How scripts/web builds the libraries the game links, for WebAssembly. Sourced by scripts/web;
# the cache key covers this file, so a change here builds every library again.
#
# Each library comes from its Debian source package (already unpacked by scripts/web in $src),
# built static with emscripten into $prefix. Nothing here may reach the network: emscripten's own
# ports are never named, and each library gets only the files of what the game uses.

# shellcheck shell=bash

web_library() {  # web_library NAME SOURCE-ROOT [EMCC FLAGS...] < sources under SOURCE-ROOT, one a line
    # Compiles the sources side by side and archives them into $prefix/lib/libNAME.a. No configure
    # step: each library here ships a configuration for emscripten or needs none, and a configure's
    # hundreds of checks, each starting emcc and linking, cost minutes on two cores.
    local name=$1 root=$2
    shift 2
    local objs=$work/obj-$name f
    mkdir -p "$objs" "$prefix/lib"
    while read -r f; do
        printf '%s\n%s\n' "$root/$f" "$objs/${f//\//_}.o"
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    done | xargs -d '\n' -n 2 -P "$jobs" bash -c \
        'n=$#; echo "emcc ${*:n-1:1}"; exec emcc "${@:1:n-2}" -c "${@:n-1:1}" -o "${@:n:1}"' emcc-one -O2 "$@"
    rm -f "$prefix/lib/lib$name.a"
    emar rcs "$prefix/lib/lib$name.a" "$objs"/*.o
}

build_zlib() {
    local s
    s=$(source_dir zlib)
    printf '%s\n' adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c \
        inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c | web_library z "$s" -DHAVE_UNISTD_H -DHAVE_STDARG_H
    # What its configure would write into zconf.h for a system with both headers, as the library
    # above was compiled.
    mkdir -p "$prefix/include"
    cp "$s/zlib.h" "$prefix/include/"
    sed 's/^#ifdef HAVE_\(UNISTD\|STDARG\)_H\(.*\) may be/#if 1\2 was/' "$s/zconf.h" >"$prefix/include/zconf.h"
    [ "$(grep -c '^#if 1 .* was set' "$prefix/include/zconf.h")" -eq 2 ]
}

build_spng() {
    # One C file; its CMake file cannot make the static library alone.
    local s
    s=$(source_dir libspng)
    echo spng/spng.c | web_library spng "$s" -I"$prefix/include" -DSPNG_STATIC
    cp "$s/spng/spng.h" "$prefix/include/"
}

build_jpeg() {
    # libjpeg's own sources without its CMake step: the three headers that step writes are filled
    # here as it fills them for Debian's libjpeg62-turbo (the 6b interface, arithmetic coding and
    # the in-memory source on), with SIMD off since WebAssembly has none of its assembly.
    local s version number
    s=$(source_dir libjpeg-turbo)
    version=$(sed -n 's/^set(VERSION \([0-9.]*\))$/\1/p' "$s/CMakeLists.txt")
    [ -n "$version" ]
    number=$(echo "$version" | awk -F. '{ printf "%d%03d%03d", $1, $2, $3 }')
    mkdir -p "$work/jpeg-config" "$prefix/include"
    sed -e "s/@JPEG_LIB_VERSION@/62/; s/@VERSION@/$version/; s/@LIBJPEG_TURBO_VERSION_NUMBER@/$number/" \
        -e 's/@BITS_IN_JSAMPLE@/8/' \
        -e 's/^#cmakedefine \([CD]_ARITH_CODING_SUPPORTED\|MEM_SRCDST_SUPPORTED\) 1/#define \1 1/' \
        -e 's|^#cmakedefine \(.*\)|/* #undef \1 */|' "$s/jconfig.h.in" >"$work/jpeg-config/jconfig.h"
    sed -e 's/@BUILD@/debian/; s/@INLINE@/__inline__ __attribute__((always_inline))/' \
        -e 's/@THREAD_LOCAL@/__thread/; s/@CMAKE_PROJECT_NAME@/libjpeg-turbo/; s/@SIZE_T@/4/' \
        -e "s/@VERSION@/$version/; s/^#cmakedefine HAVE_BUILTIN_CTZL/#define HAVE_BUILTIN_CTZL/" \
        -e 's|^#cmakedefine \(.*\)|/* #undef \1 */|' "$s/jconfigint.h.in" >"$work/jpeg-config/jconfigint.h"
    sed 's/@COPYRIGHT_YEAR@/2022/' "$s/jversion.h.in" >"$work/jpeg-config/jversion.h"
    ! grep -n '@[A-Z_]*@\|cmakedefine' "$work/jpeg-config"/*.h
    printf '%s.c\n' jcapimin jcapistd jccoefct jccolor jcdctmgr jchuff jcicc jcinit jcmainct jcmarker jcmaster \
        jcomapi jcparam jcphuff jcprepct jcsample jctrans jdapimin jdapistd jdatadst jdatasrc jdcoefct jdcolor \
        jddctmgr jdhuff jdicc jdinput jdmainct jdmarker jdmaster jdmerge jdphuff jdpostct jdsample jdtrans \
        jerror jfdctflt jfdctfst jfdctint jidctflt jidctfst jidctint jidctred jquant1 jquant2 jutils jmemmgr \
        jmemnobs jaricom jcarith jdarith jsimd_none |
        web_library jpeg "$s" -I"$work/jpeg-config" -I"$s"
    cp "$s/jpeglib.h" "$s/jmorecfg.h" "$s/jerror.h" "$work/jpeg-config/jconfig.h" "$prefix/include/"
}

build_freetype() {
    # The files its own notes on building without its scripts name (docs/INSTALL.ANY), every module
    # its stock module list registers, with the zlib above: its own copy would clash with it at the
    # link. Its stock options leave bzip2, PNG, HarfBuzz and Brotli out.
    local s
    s=$(source_dir freetype)
    mkdir -p "$prefix/include/freetype2"
    cp -r "$s/include/." "$prefix/include/freetype2/"
    sed -i 's|^/\* *\(#define FT_CONFIG_OPTION_SYSTEM_ZLIB\) *\*/|\1|' \
        "$prefix/include/freetype2/freetype/config/ftoption.h"
    grep -q '^#define FT_CONFIG_OPTION_SYSTEM_ZLIB' "$prefix/include/freetype2/freetype/config/ftoption.h"
    printf 'src/base/%s.c\n' ftsystem ftdebug ftinit ftbase ftbbox ftbdf ftbitmap ftcid ftfstype ftgasp ftglyph \
        ftgxval ftmm ftotval ftpatent ftpfr ftstroke ftsynth fttype1 ftwinfnt |
        cat - <(printf 'src/%s.c\n' autofit/autofit bdf/bdf cache/ftcache cff/cff cid/type1cid gzip/ftgzip lzw/ftlzw \
            pcf/pcf pfr/pfr psaux/psaux pshinter/pshinter psnames/psnames raster/raster sdf/sdf sfnt/sfnt \
            smooth/smooth svg/svg truetype/truetype type1/type1 type42/type42 winfonts/winfnt) |
        web_library freetype "$s" -DFT2_BUILD_LIBRARY -I"$prefix/include/freetype2" -I"$prefix/include"
}

build_sdl2() {
    # SDL's own configuration for emscripten (include/SDL_config_emscripten.h, which SDL_config.h
    # picks under __EMSCRIPTEN__) says which parts the page gets: these are the folders behind it.
    # Without pthreads it turns threads off (the page runs on the browser's main thread, without
    # shared memory) and the generic thread code stands in; haptics and sensors get SDL's dummies.
    local s d
    s=$(source_dir libsdl2)
    local dirs=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
        filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten libm loadso/dlopen
        locale locale/emscripten misc misc/emscripten power power/emscripten render render/software
        render/opengles2 sensor sensor/dummy stdlib thread thread/generic timer timer/unix video
        video/emscripten video/yuv2rgb)
    for d in "${dirs[@]}"; do
        (cd "$s/src" && ls "$d"/*.c)
    done | sed 's|^\./||; s|^|src/|' |
        web_library SDL2 "$s" -I"$s/include" -idirafter "$s/src/video/khronos" -fno-strict-aliasing
    mkdir -p "$prefix/include/SDL2"
    cp "$s"/include/*.h "$prefix/include/SDL2/"
}

build_sdl2_ttf() {
    local s
    s=$(source_dir libsdl2-ttf)
    echo SDL_ttf.c | web_library SDL2_ttf "$s" -DBUILD_SDL -I"$prefix/include/SDL2" -I"$prefix/include/freetype2"
    cp "$s/SDL_ttf.h" "$prefix/include/SDL2/"
}

build_sdl2_mixer() {
    # The game's sounds are WAV and Ogg Vorbis files: Ogg through the decoder SDL_mixer carries
    # (stb_vorbis, no libvorbis to build); the other formats' files stay out (WAV reads ID3 tags
    # through the MP3 helpers).
    local s
    s=$(source_dir libsdl2-mixer)
    printf 'src/%s.c\n' mixer music effect_position effect_stereoreverse effects_internal utils codecs/load_aiff \
        codecs/load_voc codecs/music_wav codecs/mp3utils codecs/music_ogg_stb |
        web_library SDL2_mixer "$s" -DBUILD_SDL -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB -I"$prefix/include/SDL2" \
            -I"$s/include" -I"$s/src" -I"$s/src/codecs"
    cp "$s/include/SDL_mixer.h" "$prefix/include/SDL2/"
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
    timed jpeg
}
