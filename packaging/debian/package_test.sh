#!/usr/bin/env bash
# Makes the Debian package from the build tree and checks it: what it holds
# and leaves out, stripped programs, dependencies from dpkg-shlibdeps, and no
# error from lintian. With CI=true or VELNO_PACKAGE_INSTALL_TEST=1 it then
# installs the package, writes a file into the virtual keypad with the
# installed velnoctl, starts the installed VelnoU on a virtual X server and
# asks it for its manual (the desktop's opener is a stand-in that notes what
# it is given), removes the package and checks that nothing of it is left.
# Exit 77: the package was checked, the install was not asked for.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
server=
program=
installed=false
cleanup() {
    [[ -n $program ]] && kill "$program" 2>/dev/null || true
    [[ -n $server ]] && kill "$server" 2>/dev/null || true
    if $installed; then
        dpkg --purge velnou >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package: $*" >&2; exit 1; }

# ----- Making and checking the package
rm -f "$build"/velnou_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
package=$(ls "$build"/velnou_*.deb)
echo "package: $(basename "$package"), $(stat -c %s "$package") bytes"

dpkg-deb -c "$package" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/VelnoU /usr/bin/velnoctl /usr/lib/udev/rules.d/70-velno-keypad.rules \
    /usr/share/doc/velnou/copyright /usr/share/doc/velnou/changelog.Debian.gz \
    /usr/share/doc/velnou/VelnoU-manual-en.html /usr/share/doc/velnou/VelnoU-manual-zh_CN.html \
    /usr/share/applications/io.github.velno.VelnoU.desktop /usr/share/man/man1/velnoctl.1.gz; do
    grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
grep -qE '^/usr/lib/velnou/libVelnoHWI\.so\.[0-9.]+$' "$work/contents" || fail "the package lacks the private library"
if grep -E '/include/|\.pc$|/cmake/|libVelnoHWI\.so$' "$work/contents"; then
    fail "the package carries development files"
fi

depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6widgets6 libhidapi-hidraw0 libstdc++6 qt6-qpa-plugins; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$package" "$work/root"
for binary in "$work/root/usr/bin/VelnoU" "$work/root/usr/bin/velnoctl" "$work/root"/usr/lib/velnou/libVelnoHWI.so.*.*; do
    readelf -S "$binary" | grep -qE '\.(debug_info|symtab)' && fail "$(basename "$binary") is not stripped"
done

if command -v lintian >/dev/null; then
    lintian --pedantic "$package" >"$work/lintian.log" 2>&1 || true
    grep -v 'running with root privileges' "$work/lintian.log" || true
    ! grep -q '^E:' "$work/lintian.log" || fail "lintian found errors"
else
    fail "lintian is not installed (scripts/install-deps installs it)"
fi

if [[ ${CI:-} != true && ${VELNO_PACKAGE_INSTALL_TEST:-} != 1 ]]; then
    echo "package: not installed (CI=true or VELNO_PACKAGE_INSTALL_TEST=1 installs it)"
    exit 77
fi

# ----- Installing, using and removing it
[[ $(id -u) -eq 0 ]] || fail "installing the package needs root"
if dpkg-query -W -f='${Status}' velnou 2>/dev/null | grep -q 'install ok installed'; then
    fail "velnou is installed on this machine already; the test leaves it alone"
fi
installed=true
dpkg -i "$package" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }

[[ $(command -v velnoctl) == /usr/bin/velnoctl ]] || fail "velnoctl is not /usr/bin/velnoctl"
touch "$work/keypad"
VELNO_VIRTUAL_KEYPAD=$work/keypad /usr/bin/velnoctl write "$source/tests/fixtures/cli/varied.dat" --verify ||
    fail "the installed velnoctl could not write and verify"
echo "package: /usr/bin/velnoctl wrote and verified the virtual keypad"
# Drawing legends needs Qt's offscreen platform and a font, from the
# package's dependencies alone, with no display.
env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/velnoctl legend "$source/tests/fixtures/cli/varied.dat" -o "$work/legends.pdf" ||
    fail "the installed velnoctl could not draw legends"
[[ $(head -c 5 "$work/legends.pdf") == %PDF- ]] || fail "velnoctl legend wrote no PDF"
echo "package: /usr/bin/velnoctl drew a legend sheet"

exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
display=:$(head -n1 "$work/display")
[[ $display != : ]] || fail "Xvfb did not start"

# The desktop's opener, standing in: notes what it is asked to open.
mkdir -p "$work/bin" "$work/data"
cat >"$work/bin/xdg-open" <<STAND_IN
#!/bin/sh
printf '%s\n' "\$@" >>"$work/opened"
STAND_IN
chmod +x "$work/bin/xdg-open"

env -u QT_QPA_PLATFORM -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION PATH="$work/bin:$PATH" DISPLAY="$display" \
    XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" LANGUAGE=en LANG=C.UTF-8 \
    VELNO_VIRTUAL_KEYPAD="$work/keypad" /usr/bin/VelnoU >"$work/velnou.log" 2>&1 &
program=$!
window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^VelnoU$' | head -n1) ||
    { cat "$work/velnou.log"; fail "the installed VelnoU showed no window"; }
echo "package: /usr/bin/VelnoU is up"
# Help, User Manual: the menu by its keys.
DISPLAY=$display xdotool windowfocus --sync "$window" key --clearmodifiers alt+h
sleep 0.5
DISPLAY=$display xdotool key u
for _ in $(seq 50); do
    [[ -s $work/opened ]] && break
    sleep 0.1
done
[[ -s $work/opened ]] || { cat "$work/velnou.log"; fail "Help asked the desktop to open nothing"; }
opened=$(cat "$work/opened")
[[ $opened == *"/usr/share/doc/velnou/VelnoU-manual-en.html" ]] || fail "Help asked the desktop to open: $opened"
echo "package: Help opened $opened"
kill "$program"
wait "$program" 2>/dev/null || true
program=

dpkg --purge velnou >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge failed"; }
installed=false
left=()
while IFS= read -r path; do
    case $path in
    # The package's own folders must go; the others are the system's.
    /usr/lib/velnou/ | /usr/share/doc/velnou/) [[ -e $path ]] && left+=("$path") ;;
    */) ;;
    *) [[ -e $path || -L $path ]] && left+=("$path") ;;
    esac
done <"$work/contents"
[[ ${#left[@]} -eq 0 ]] || fail "left behind after removal: ${left[*]}"
! dpkg-query -W velnou >/dev/null 2>&1 || [[ $(dpkg-query -W -f='${Status}' velnou) == *not-installed* ]] ||
    fail "dpkg still knows velnou"
echo "package: installed, used and removed; nothing of it is left"
