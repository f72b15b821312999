#!/usr/bin/env bash
# The Windows builds, checked and run under wine:
#   1. cross-builds Velkorn.dll, the tool, the golden host and the test suite for 32-bit Windows
#      (build-windows/), the shipped form;
#   2. checks the DLL's export table (exactly the names of src/interface/exports.list,
#      undecorated) and the imports of every program (system DLLs only) with objdump;
#   3. makes the package (cpack's zip: stripped DLL and tool, velkorn.h, the import libraries) and
#      links a host for the MSVC ABI against its Velkorn.lib with lld-link, run under wine;
#   4. runs the test suite under wine;
#   5. runs the golden corpus through Velkorn.dll (the host loads it with LoadLibraryA) and
#      compares every output byte with tests/golden/expected/, the Linux corpus.
# A machine whose kernel executes no 32-bit programs (i386 execve refused) cannot run wine32: there
# the 32-bit build is still made and its tables and package checked (1-3 without running), and the
# same sources built for 64-bit Windows (build-windows64/) are checked and run under wine64 (1-5).
# The recordings are materialised by the Linux velkorn-sim, so the Linux build (build/) comes
# first. Wine's output goes to files: its background server would hold a pipe open.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh windows

cmake -S . -B build -DVELKORN_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target velkorn_sim_cli

fail=0
suite_passed=0
suite_failed=0
golden_passed=0
golden_failed=0

# One cross-build: configure, build, check the export table and the imports, make the package and
# link the MSVC-ABI host against its Velkorn.lib. Sets objdump and tree for the steps after it.
#   build_and_check OUT TOOLCHAIN PREFIX DLLTOOL_MACHINE CLANG_TARGET EXIT_PROCESS_NAME
build_and_check() {
  local out=$1 toolchain=$2 prefix=$3 machine=$4 target=$5 exit_process=$6
  cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELKORN_WERROR=ON -DVELKORN_TESTS=ON
  cmake --build "$out" -j"$(nproc)"
  objdump=$prefix-objdump

  # Export table: the names between the "[Ordinal/Name Pointer] Table" heading and the next blank line.
  "$objdump" -p "$out/Velkorn.dll" >"$out/Velkorn.objdump.txt"
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' "$out/Velkorn.objdump.txt" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort \
    >"$out/exports.actual"
  grep -v '^#' src/interface/exports.list | sed '/^[[:space:]]*$/d' | sort >"$out/exports.expected"
  if diff -u "$out/exports.expected" "$out/exports.actual"; then
    echo "$out/Velkorn.dll exports exactly: $(tr '\n' ' ' <"$out/exports.actual")"
  else
    echo "$out/Velkorn.dll: export table differs from src/interface/exports.list"
    fail=1
  fi

  # Imports: system DLLs only (no compiler runtime, no thread library to ship beside the DLL).
  local allowed='^(KERNEL32|USER32|msvcrt|Velkorn)\.dll$' program imports unexpected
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

  # The package a host developer gets (cpack's zip of the installed tree): the DLL and the tool
  # stripped, velkorn.h, Velkorn.lib for Microsoft's linker, Velkorn.dll.a for mingw and the module
  # definition. Velkorn.lib is checked as Microsoft's tools would use it: a C host compiled for the
  # MSVC ABI (clang) and linked by lld-link under its defaults (/SAFESEH on 32-bit), without a C
  # runtime; run_msvc_host runs it on the shipped AN fault through the packaged DLL.
  rm -rf "$out/package" && mkdir -p "$out/package"
  (cd "$out" && cpack -G ZIP -B "$root/$out/package" >"$root/$out/package/cpack.log" 2>&1)
  local zip
  zip=$(ls "$out"/package/velkorn-*-win*.zip)
  python3 -m zipfile -e "$zip" "$out/package/tree"
  tree=$(ls -d "$out"/package/tree/velkorn-*-win*)
  local f
  for f in bin/Velkorn.dll bin/velkorn.exe include/velkorn.h lib/Velkorn.lib lib/Velkorn.dll.a lib/velkorn.def; do
    [ -e "$tree/$f" ] || { echo "package: no $f"; fail=1; }
  done
  if "$objdump" -h "$tree/bin/Velkorn.dll" | grep -q '\.debug'; then
    echo "package: Velkorn.dll carries debugging information"
    fail=1
  fi
  echo "package: $(basename "$zip"), Velkorn.dll $(stat -c %s "$tree/bin/Velkorn.dll") bytes (built: $(stat -c %s "$out/Velkorn.dll"))"
  local host="$out/package/msvc-host"
  mkdir -p "$host"
  printf 'LIBRARY KERNEL32.dll\nEXPORTS\n%s\n' "$exit_process" >"$host/kernel32.def"
  llvm-dlltool -m "$machine" -k -d "$host/kernel32.def" -l "$host/kernel32.lib"
  clang --target="$target" -ffreestanding -O1 -Wall -Werror -I"$tree/include" \
    -c tests/install/msvc/msvc_host.c -o "$host/msvc_host.obj"
  lld-link /nologo /entry:HostEntry /subsystem:console /nodefaultlib /out:"$host/msvc_host.exe" \
    "$host/msvc_host.obj" "$tree/lib/Velkorn.lib" "$host/kernel32.lib"
  cp "$tree/bin/Velkorn.dll" samples/line_an_fault/LINE_AN.* "$host/"
}

# Runs one build's programs under wine (the command in the array `wine`): the MSVC-ABI host, the
# test suite, and the golden corpus through Velkorn.dll.
#   run_programs OUT
run_programs() {
  local out=$1 code suite golden passed failed
  set +e
  (cd "$out/package/msvc-host" && "${wine[@]}" msvc_host.exe >msvc_host.log 2>&1 </dev/null)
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
  (cd "$out" && "${wine[@]}" tests/velkorn_tests.exe >"$root/$out/tests.log" 2>&1 </dev/null)
  suite=$?
  set -e
  sed -n '/Global test environment tear-down/,$p' "$out/tests.log"
  # (The suite writes CR LF.)
  passed=$(tr -d '\r' <"$out/tests.log" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p')
  failed=$(tr -d '\r' <"$out/tests.log" | sed -n 's/^ *\([0-9]*\) FAILED TESTS\?$/\1/p')
  if [ "$suite" -ne 0 ]; then
    echo "Windows test suite failed (exit $suite); whole log in $out/tests.log"
    fail=1
    [ -z "$failed" ] && failed=1
  fi
  # A suite that ends without GoogleTest's summary did not run to its end, whatever its exit code.
  if [ -z "$passed" ]; then
    echo "Windows test suite ended without its summary, in: $(tr -d '\r' <"$out/tests.log" |
      sed -n 's/^\[ RUN      \] //p' | tail -1); whole log in $out/tests.log"
    fail=1
    [ -z "$failed" ] && failed=1
  fi
  suite_passed=$((suite_passed + ${passed:-0}))
  suite_failed=$((suite_failed + ${failed:-0}))

  # The golden corpus through Velkorn.dll.
  set +e
  python3 tests/golden/golden.py --host "$out/velkorn-golden-host.exe" --sim build/velkorn-sim \
    --work "$out/golden-work" --runner "${wine[*]}" >"$out/golden.log" 2>&1 </dev/null
  golden=$?
  set -e
  cat "$out/golden.log"
  passed=$(sed -n 's/^golden: \([0-9]*\) passed, \([0-9]*\) failed.*/\1/p' "$out/golden.log")
  failed=$(sed -n 's/^golden: \([0-9]*\) passed, \([0-9]*\) failed.*/\2/p' "$out/golden.log")
  if [ "$golden" -ne 0 ]; then
    echo "Windows golden corpus differs from the Linux corpus (exit $golden)"
    fail=1
    [ -z "$failed" ] && failed=1
  fi
  golden_passed=$((golden_passed + ${passed:-0}))
  golden_failed=$((golden_failed + ${failed:-0}))
}

# One wine server per prefix for all the runs of a build; stopped (only that prefix's) on the way out.
start_wine() {
  export WINEPREFIX="$root/$1/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p >"$1/wineserver.log" 2>&1 </dev/null || true  # already running for this prefix: fine
  trap '"$wineserver" -k >/dev/null 2>&1 </dev/null || true' EXIT
}

build_and_check build-windows cmake/mingw-i686.cmake i686-w64-mingw32 i386 i686-pc-windows-msvc 'ExitProcess@4'

# wine32 runs only where the kernel executes 32-bit programs; wine --version needs no prefix.
if /usr/lib/wine/wine --version >/dev/null 2>&1 </dev/null; then
  wine=(wine)
  wineserver=wineserver
  start_wine build-windows
  run_programs build-windows
else
  echo "this machine executes no 32-bit programs: the 32-bit Velkorn.dll is built and its tables and" \
    "package checked; the programs run from the 64-bit build of the same sources under wine64"
  bash scripts/setup.sh windows64
  build_and_check build-windows64 cmake/mingw-x86_64.cmake x86_64-w64-mingw32 i386:x86-64 x86_64-pc-windows-msvc \
    'ExitProcess'
  export WINELOADER=/usr/lib/wine/wine64
  wine=(/usr/lib/wine/wine64)
  wineserver=/usr/lib/wine/wineserver64
  start_wine build-windows64
  run_programs build-windows64
fi

echo "windows: $((suite_passed + golden_passed)) passed, $((suite_failed + golden_failed)) failed"
exit "$fail"
