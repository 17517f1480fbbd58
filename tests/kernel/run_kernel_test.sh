#!/usr/bin/env bash
# velnoctl over the Linux kernel's own USB HID stack. A virtual machine
# (qemu-system-x86_64, no KVM needed) boots Debian's stock kernel with a
# small busybox root; in it a USB gadget on the dummy host controller plays
# the keypad (VID 0483, PID 5017, HID interfaces 0 and 1 with 64-byte
# reports), keypad_firmware serves interface 1, and usbhid gives hidraw
# nodes with real USB parentage. guest_init.sh then checks list, write,
# read, write --verify, a keypad unplugged in the middle of a write and
# plugged back, and two writes at once, and reports on the serial console.
#
# Builds velnoctl and keypad_firmware without Qt in BUILD_DIR (default
# build/nogui) and keeps the kernel package and the machine's files in
# BUILD_DIR/kernel-test/; the package is downloaded with apt-get only when
# it is not there yet. Prints PASS or FAIL per check.
# Exit 0: every check passed; 1: a check failed or the test could not be
# prepared; 77: skipped, because QEMU cannot run on this machine.
# Usage: tests/kernel/run_kernel_test.sh [BUILD_DIR]
set -euo pipefail
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$source/build/nogui}
mkdir -p "$build"
build=$(cd "$build" && pwd)
work=$build/kernel-test
# The machine is stopped after this many seconds, whatever it is doing.
limit=${VELNO_KERNEL_TEST_TIMEOUT:-150}
checks=(gadget list write read write-verify unplug replug in-use)
qemu=${VELNO_QEMU:-qemu-system-x86_64}

say() { echo "kernel-test: $*"; }
fail() {
    say "FAIL: $*" >&2
    exit 1
}
skip() {
    say "SKIPPED: $*"
    exit 77
}

machine=
cleanup() {
    if [[ -n $machine ]] && kill -0 "$machine" 2>/dev/null; then
        kill "$machine" 2>/dev/null || true
        wait "$machine" 2>/dev/null || true
    fi
}
trap cleanup EXIT

command -v "$qemu" >/dev/null || skip "no $qemu on this machine (scripts/install-deps installs qemu-system-x86)"
for tool in busybox cpio modinfo apt-get dpkg-deb strip; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done
busybox=$(command -v busybox)
[[ $(ldd "$busybox" 2>&1 || true) == *"not a dynamic"* ]] ||
    fail "$busybox is not statically linked (scripts/install-deps installs busybox-static)"

# ----- velnoctl and the firmware, without Qt
start=$SECONDS
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELNO_BUILD_GUI=OFF \
    -DVELNO_BUILD_BENCH=OFF -DVELNO_WERROR=ON >"$build/kernel-test-configure.log" 2>&1 ||
    { cat "$build/kernel-test-configure.log"; fail "configuring $build failed"; }
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" --target velnoctl keypad_firmware ||
    fail "building velnoctl and keypad_firmware failed"
say "built in $((SECONDS - start)) s"

# ----- The kernel: the image linux-image-amd64 depends on, kept in $work
mkdir -p "$work/cache"
package=$(apt-cache depends linux-image-amd64 2>/dev/null |
    awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }')
deb=
if [[ -n $package ]]; then
    deb=$(find "$work/cache" -maxdepth 1 -name "${package}_*.deb" | head -n 1)
    if [[ -z $deb ]]; then
        say "downloading $package"
        (cd "$work/cache" && apt-get download "$package" >"$work/download.log" 2>&1) ||
            { cat "$work/download.log"; fail "apt-get download $package failed"; }
        deb=$(find "$work/cache" -maxdepth 1 -name "${package}_*.deb" | head -n 1)
        [[ -n $deb ]] || fail "apt-get download left no ${package}_*.deb"
        find "$work/cache" -maxdepth 1 -name 'linux-image-*.deb' ! -name "$(basename "$deb")" -delete
    fi
else
    # No package lists: a kernel downloaded before still serves.
    deb=$(find "$work/cache" -maxdepth 1 -name 'linux-image-*.deb' | sort | tail -n 1)
    [[ -n $deb ]] || fail "the package lists know no linux-image-amd64 (apt-get update?) and no kernel is kept"
fi
kernel_root=$work/kernel
if [[ $(cat "$kernel_root/.from" 2>/dev/null) != "$(basename "$deb")" ]]; then
    rm -rf "$kernel_root"
    mkdir -p "$kernel_root"
    dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$kernel_root" --wildcards './boot/vmlinuz-*' './lib/modules/*' ||
        fail "unpacking $deb failed"
    basename "$deb" >"$kernel_root/.from"
fi
vmlinuz=$(find "$kernel_root/boot" -name 'vmlinuz-*' | head -n 1)
modules=$(find "$kernel_root/lib/modules" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[[ -n $vmlinuz && -n $modules ]] || fail "$deb holds no kernel image and modules"
say "kernel $(basename "$vmlinuz" | sed 's/^vmlinuz-//') from $(basename "$deb")"

# ----- The machine's root: busybox, the modules, velnoctl and its libraries
root=$work/root
rm -rf "$root"
mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/modules,velno/lib,velno/fixtures}
cp "$busybox" "$root/bin/busybox"
cp "$source/tests/kernel/guest_init.sh" "$root/init"
chmod 755 "$root/init"

# The modules the gadget and usbhid need, after their dependencies; a
# compressed module is unpacked, so that busybox's insmod takes it.
declare -A module_files=() loaded=()
order=()
while IFS=$'\t' read -r base file; do
    base=${base%%.ko*}
    module_files[${base//-/_}]=$file
done < <(find "$modules/kernel" -name '*.ko*' -printf '%f\t%p\n')
add_module() {
    local name=${1//-/_} file dependency
    [[ -n ${loaded[$name]:-} ]] && return 0
    loaded[$name]=1
    file=${module_files[$name]:-}
    [[ -n $file ]] || fail "the kernel has no module $1"
    for dependency in $(modinfo -F depends "$file" | tr ',' ' '); do
        add_module "$dependency"
    done
    case $file in
    *.ko) cp "$file" "$root/lib/modules/$name.ko" ;;
    *.ko.xz) xz -dc "$file" >"$root/lib/modules/$name.ko" ;;
    *.ko.zst) zstd -qdc "$file" >"$root/lib/modules/$name.ko" ;;
    *.ko.gz) gzip -dc "$file" >"$root/lib/modules/$name.ko" ;;
    *) fail "unknown module format: $file" ;;
    esac
    order+=("$name.ko")
}
for module in usbhid hid_generic dummy_hcd libcomposite usb_f_hid; do
    add_module "$module"
done
printf '%s\n' "${order[@]}" >"$root/lib/modules/order"

velnoctl=$build/cli/velnoctl
firmware=$build/tests/kernel/keypad_firmware
strip -o "$root/velno/velnoctl" "$velnoctl"
strip -o "$root/velno/keypad_firmware" "$firmware"
# Its libraries by the names it asks for, in LD_LIBRARY_PATH; the loader
# where the program expects it.
while read -r name _ path _; do
    case $name in
    linux-vdso.so.*) ;;
    /*) mkdir -p "$root/$(dirname "$name")" && cp -L "$name" "$root/$name" ;;
    *)
        [[ -f $path ]] || fail "velnoctl's library $name is not found"
        strip -o "$root/velno/lib/$name" "$path"
        ;;
    esac
done < <(ldd "$velnoctl")
cp "$source/tests/fixtures/cli/varied.dat" "$source/tests/fixtures/cli/USER.dat" "$root/velno/fixtures/"

initramfs=$work/initramfs.cpio.gz
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$initramfs"
say "root of $(du -k "$initramfs" | cut -f1) KiB: ${order[*]}"

# ----- The machine
log=$work/console.log
: >"$log"
say "booting (TCG; stopped after $limit s)"
start=$SECONDS
"$qemu" -nodefaults -no-user-config -machine q35 -accel tcg -smp 2 -m 512 -display none -no-reboot \
    -kernel "$vmlinuz" -initrd "$initramfs" -append "console=ttyS0 panic=-1 quiet" \
    -serial "file:$log" </dev/null >"$work/qemu.log" 2>&1 &
machine=$!
while kill -0 "$machine" 2>/dev/null && ((SECONDS - start < limit)); do
    sleep 0.5
done
timed_out=false
if kill -0 "$machine" 2>/dev/null; then
    timed_out=true
    kill "$machine" 2>/dev/null || true
fi
status=0
wait "$machine" || status=$?
machine=
took=$((SECONDS - start))

if ! grep -q '^KTEST: BOOTED' "$log"; then
    if ! $timed_out && [[ $status -ne 0 ]] && [[ ! -s $log ]]; then
        cat "$work/qemu.log"
        skip "$qemu could not start here (exit $status)"
    fi
    tail -n 40 "$log"
    fail "the machine never reached its init (QEMU exit $status, $took s; console in $log)"
fi

failed=0
for check in "${checks[@]}"; do
    line=$(grep -m 1 "^KTEST: $check \(PASS\|FAIL\)" "$log" || true)
    if [[ $line == "KTEST: $check PASS"* ]]; then
        echo "PASS $check:${line#"KTEST: $check PASS"}"
    elif [[ -n $line ]]; then
        echo "FAIL $check:${line#"KTEST: $check FAIL"}"
        # The lines that tell why follow the result.
        awk -v result="$line" '$0 == result { on = 1; next }
            on && /^KTEST: \| / { print "   " substr($0, 8); next } { on = 0 }' "$log"
        failed=$((failed + 1))
    else
        echo "FAIL $check: no result"
        failed=$((failed + 1))
    fi
done
if ! grep -q '^KTEST: DONE' "$log"; then
    $timed_out && say "the machine was stopped after $limit s" || say "the machine stopped before the end"
    tail -n 40 "$log"
    failed=$((failed + 1))
fi
say "machine ran $took s; console in $log"
if ((failed > 0)); then
    say "FAILED"
    exit 1
fi
say "all checks passed"
