#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, builds a small C program against it through
# pkg-config and through the CMake package, runs both on a shipped recording, and makes the
# Debian package and lists it.
# Arguments: build directory, source directory.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/velkorn include/velkorn.h lib/libvelkorn.so lib/pkgconfig/velkorn.pc lib/cmake/Velkorn/VelkornConfig.cmake; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
soname=$(readelf -d "$prefix/lib/libvelkorn.so" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
[ "$soname" = "libvelkorn.so.0" ] || { echo "SONAME is '$soname'"; exit 1; }
[ -e "$prefix/lib/$soname" ] || { echo "no $soname"; exit 1; }

mkdir "$work/rec"
cp "$source"/samples/line_an_fault/LINE_AN.* "$work/rec/"
expect='status=0 unit=L1 type=1 distance=37.465 range=InSide'

# pkg-config
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
[ "$(pkg-config --modversion velkorn)" = "$(sed -n 's/^Version: //p' "$prefix/lib/pkgconfig/velkorn.pc")" ]
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Werror -o "$work/consumer_pc" "$source/tests/install/consumer/consumer.c" \
  $(pkg-config --cflags --libs velkorn) -Wl,-rpath,"$prefix/lib"
out=$("$work/consumer_pc" "$work/rec/LINE_AN.CFG")
[ "$out" = "$expect" ] || { echo "pkg-config build printed: $out"; exit 1; }
readelf -d "$work/consumer_pc" | grep -q "NEEDED.*libvelkorn.so.0" || { echo "consumer does not need libvelkorn.so.0"; exit 1; }

# CMake package
cmake -S "$source/tests/install/consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
out=$("$work/cmake-build/consumer" "$work/rec/LINE_AN.CFG")
[ "$out" = "$expect" ] || { echo "CMake package build printed: $out"; exit 1; }

# The installed tool finds its library through its own run path.
env -u LD_LIBRARY_PATH "$prefix/bin/velkorn" --version | grep -q '^velkorn '

# Debian package
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
listing=$(dpkg-deb -c "$deb")
for f in ./usr/bin/velkorn ./usr/include/velkorn.h ./usr/lib/libvelkorn.so.0 ./usr/lib/pkgconfig/velkorn.pc \
         ./usr/lib/cmake/Velkorn/VelkornTargets.cmake; do
  grep -q " $f" <<<"$listing" || { echo "not in the package: $f"; echo "$listing"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = velkorn ]
echo "installed tree, pkg-config, CMake package and Debian package all work"
