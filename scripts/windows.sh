#!/usr/bin/env bash
# The 32-bit Windows build, checked and run under wine:
#   1. cross-builds Velkorn.dll, the tool, the golden host and the test suite (build-windows/);
#   2. checks the DLL's export table (exactly the names of src/interface/exports.list,
#      undecorated) and the imports of every program (system DLLs only) with objdump;
#   3. makes the package (cpack's zip: stripped DLL and tool, velkorn.h, the import libraries) and
#      links a host for the MSVC ABI against its Velkorn.lib with lld-link, run under wine;
#   4. runs the test suite under wine;
#   5. runs the golden corpus through Velkorn.dll (the host loads it with LoadLibraryA) and
#      compares every output byte with tests/golden/expected/, the Linux corpus.
# The recordings are materialised by the Linux velkorn-sim, so the Linux build (build/) comes
# first. Wine's output goes to files: its background server would hold a pipe open.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh windows

cmake -S . -B build -DVELKORN_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target velkorn_sim_cli
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DVELKORN_WERROR=ON -DVELKORN_TESTS=ON
cmake --build build-windows -j"$(nproc)"

out=build-windows
objdump=i686-w64-mingw32-objdump
fail=0

# Export table: the names between the "[Ordinal/Name Pointer] Table" heading and the next blank line.
"$objdump" -p "$out/Velkorn.dll" >"$out/Velkorn.objdump.txt"
sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' "$out/Velkorn.objdump.txt" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort \
  >"$out/exports.actual"
grep -v '^#' src/interface/exports.list | sed '/^[[:space:]]*$/d' | sort >"$out/exports.expected"
if diff -u "$out/exports.expected" "$out/exports.actual"; then
  echo "Velkorn.dll exports exactly: $(tr '\n' ' ' <"$out/exports.actual")"
else
  echo "Velkorn.dll: export table differs from src/interface/exports.list"
  fail=1
fi

# Imports: system DLLs only (no compiler runtime, no thread library to ship beside the DLL).
allowed='^(KERNEL32|USER32|msvcrt|Velkorn)\.dll$'
for program in "$out/Velkorn.dll" "$out/velkorn.exe" "$out/velkorn-golden-host.exe" "$out/velkorn-sim.exe" \
  "$out/tests/velkorn_tests.exe"; do
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
  unexpected=$(echo "$imports" | grep -Eiv "$allowed" || true)
  if [ -n "$unexpected" ]; then
    echo "$(basename "$program") imports $unexpected"
    fail=1
  else
    echo "$(basename "$program") imports: $(echo "$imports" | tr '\n' ' ')"
  fi
done

export WINEPREFIX="$root/$out/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# One wine server for all the runs below; stopped (only this prefix's) on the way out.
wineserver -p >"$out/wineserver.log" 2>&1 </dev/null || true  # already running for this prefix: fine
trap 'wineserver -k >/dev/null 2>&1 </dev/null || true' EXIT

# The package a host developer gets (cpack's zip of the installed tree): the DLL and the tool
# stripped, velkorn.h, Velkorn.lib for Microsoft's linker, Velkorn.dll.a for mingw and the module
# definition. Velkorn.lib is checked as Microsoft's tools would use it: a C host compiled for the
# MSVC ABI (clang) and linked by lld-link under its default /SAFESEH, without a C runtime, runs on
# the shipped AN fault through the packaged DLL and exits with the fault-type code 1.
rm -rf "$out/package" && mkdir -p "$out/package"
(cd "$out" && cpack -G ZIP -B "$root/$out/package" >"$root/$out/package/cpack.log" 2>&1)
zip=$(ls "$out"/package/velkorn-*-win32.zip)
python3 -m zipfile -e "$zip" "$out/package/tree"
tree=$(ls -d "$out"/package/tree/velkorn-*-win32)
for f in bin/Velkorn.dll bin/velkorn.exe include/velkorn.h lib/Velkorn.lib lib/Velkorn.dll.a lib/velkorn.def; do
  [ -e "$tree/$f" ] || { echo "package: no $f"; fail=1; }
done
if "$objdump" -h "$tree/bin/Velkorn.dll" | grep -q '\.debug'; then
  echo "package: Velkorn.dll carries debugging information"
  fail=1
fi
echo "package: $(basename "$zip"), Velkorn.dll $(stat -c %s "$tree/bin/Velkorn.dll") bytes (built: $(stat -c %s "$out/Velkorn.dll"))"
host="$out/package/msvc-host"
mkdir -p "$host"
printf 'LIBRARY KERNEL32.dll\nEXPORTS\nExitProcess@4\n' >"$host/kernel32.def"
llvm-dlltool -m i386 -k -d "$host/kernel32.def" -l "$host/kernel32.lib"
clang --target=i686-pc-windows-msvc -ffreestanding -O1 -Wall -Werror -I"$tree/include" \
  -c tests/install/msvc/msvc_host.c -o "$host/msvc_host.obj"
lld-link /nologo /entry:HostEntry /subsystem:console /nodefaultlib /out:"$host/msvc_host.exe" \
  "$host/msvc_host.obj" "$tree/lib/Velkorn.lib" "$host/kernel32.lib"
cp "$tree/bin/Velkorn.dll" samples/line_an_fault/LINE_AN.* "$host/"
set +e
(cd "$host" && wine msvc_host.exe >msvc_host.log 2>&1 </dev/null)
code=$?
set -e
if [ "$code" -eq 1 ]; then
  echo "Velkorn.lib: a host linked by lld-link analyses the AN fault (fault-type code 1)"
else
  echo "Velkorn.lib: the host linked by lld-link exited with $code (expected 1)"
  fail=1
fi

# The test suite. GoogleTest's own summary closes its log.
set +e
(cd "$out" && wine tests/velkorn_tests.exe >"$root/$out/tests.log" 2>&1 </dev/null)
suite=$?
set -e
sed -n '/Global test environment tear-down/,$p' "$out/tests.log"
# (The suite writes CR LF.)
suite_passed=$(tr -d '\r' <"$out/tests.log" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p')
suite_failed=$(tr -d '\r' <"$out/tests.log" | sed -n 's/^ *\([0-9]*\) FAILED TESTS\?$/\1/p')
if [ "$suite" -ne 0 ]; then
  echo "Windows test suite failed (exit $suite); whole log in $out/tests.log"
  fail=1
fi

# The golden corpus through Velkorn.dll.
set +e
python3 tests/golden/golden.py --host "$out/velkorn-golden-host.exe" --sim build/velkorn-sim \
  --work "$out/golden-work" --runner wine >"$out/golden.log" 2>&1 </dev/null
golden=$?
set -e
cat "$out/golden.log"
if [ "$golden" -ne 0 ]; then
  echo "Windows golden corpus differs from the Linux corpus (exit $golden)"
  fail=1
fi

golden_passed=$(sed -n 's/^golden: \([0-9]*\) passed, \([0-9]*\) failed.*/\1/p' "$out/golden.log")
golden_failed=$(sed -n 's/^golden: \([0-9]*\) passed, \([0-9]*\) failed.*/\2/p' "$out/golden.log")
[ "$suite" -ne 0 ] && [ -z "$suite_failed" ] && suite_failed=1
[ "$golden" -ne 0 ] && [ -z "$golden_failed" ] && golden_failed=1
echo "windows: $((${suite_passed:-0} + ${golden_passed:-0})) passed, $((${suite_failed:-0} + ${golden_failed:-0})) failed"
exit "$fail"
