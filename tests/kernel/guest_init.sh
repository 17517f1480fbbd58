#!/bin/busybox sh
# The init of the virtual machine of run_kernel_test.sh (busybox sh): loads
# the USB modules, makes a gadget with the keypad's ids and two HID
# interfaces on the dummy host controller, so that the kernel's usbhid gives
# hidraw nodes for it, serves interface 1 with keypad_firmware, and runs
# velnoctl against it. Each check prints "KTEST: NAME PASS|FAIL ..." on the
# console; "KTEST: DONE" closes the run, then the machine powers off.
# No "set -e": a command that fails is a check that fails, never the end of
# init, which would stop the kernel.
/bin/busybox mkdir -p /usr/bin /sbin /usr/sbin /proc /sys /dev /tmp
/bin/busybox --install -s
export PATH=/velno:/bin:/sbin:/usr/bin:/usr/sbin
export LD_LIBRARY_PATH=/velno/lib
export SOURCE_DATE_EPOCH=1700000000
export HOME=/tmp
# A transfer takes about 2 s here: a shorter limit than velnoctl's own keeps
# a failing run short.
transfer_limit=15

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
echo "KTEST: BOOTED $(uname -r)"

finish() {
    echo "KTEST: DONE"
    sync
    poweroff -f
    sleep 10
}

uptime_cs() { awk '{ split($1, t, "."); print t[1] * 100 + t[2] }' /proc/uptime; }

# pass NAME TEXT / fail NAME TEXT [FILE...]: a check's result; a failure
# shows the files that tell why.
pass() { echo "KTEST: $1 PASS $2"; }
fail() {
    name=$1 text=$2
    shift 2
    echo "KTEST: $name FAIL $text"
    # Of a run of the firmware's block lines only the last is shown.
    for file in "$@"; do
        [ -s "$file" ] || continue
        awk '/^block [0-9]+$/ { last = $0; next } last != "" { print last; last = "" } { print }
            END { if (last != "") print last }' "$file" | tail -n 20 | sed "s#^#KTEST: | $(basename "$file"): #"
    done
    return 0
}

# ----- The gadget
for module in $(cat /lib/modules/order); do
    insmod "/lib/modules/$module" || echo "KTEST: insmod $module failed"
done
mount -t configfs configfs /sys/kernel/config

g=/sys/kernel/config/usb_gadget/g1
udc=$(ls /sys/class/udc 2>/dev/null | head -n 1)
make_gadget() {
    keypad_firmware descriptor >/tmp/report_desc &&
        mkdir "$g" &&
        echo 0x0483 >"$g/idVendor" &&
        echo 0x5017 >"$g/idProduct" &&
        echo 0x0200 >"$g/bcdUSB" &&
        mkdir "$g/strings/0x409" &&
        echo "VelnoU test" >"$g/strings/0x409/manufacturer" &&
        echo "Test keypad" >"$g/strings/0x409/product" &&
        echo "0001" >"$g/strings/0x409/serialnumber" &&
        mkdir "$g/configs/c.1" &&
        echo 100 >"$g/configs/c.1/MaxPower" || return 1
    # Linked in order: hid.usb0 becomes interface 0, hid.usb1 interface 1.
    for number in 0 1; do
        function=$g/functions/hid.usb$number
        mkdir "$function" &&
            echo 0 >"$function/protocol" &&
            echo 0 >"$function/subclass" &&
            echo 64 >"$function/report_length" &&
            cat /tmp/report_desc >"$function/report_desc" &&
            ln -s "$function" "$g/configs/c.1/" || return 1
    done
    echo "$udc" >"$g/UDC"
}
make_gadget 2>/tmp/gadget.err
gadget_status=$?

# wait_nodes COUNT SECONDS: until COUNT hidraw nodes are there.
wait_nodes() {
    deadline=$(($(uptime_cs) + $2 * 100))
    while [ "$(ls /dev/hidraw* 2>/dev/null | wc -l)" -ne "$1" ]; do
        [ "$(uptime_cs)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

if [ $gadget_status -eq 0 ] && [ -n "$udc" ] && wait_nodes 2 20; then
    pass gadget "$udc: $(ls /dev/hidraw* /dev/hidg* | tr '\n' ' ')"
else
    ls /sys/class/udc /dev >/tmp/listing 2>&1
    fail gadget "no gadget with two hidraw nodes (udc '$udc')" /tmp/gadget.err /tmp/listing
    finish
fi

keypad_firmware serve /dev/hidg1 /tmp/keypad.mem 2>>/tmp/firmware.log &

# A fresh keypad: the start-up configuration, and an empty log.
reset_keypad() {
    : >/tmp/keypad.mem
    : >/tmp/firmware.log
}

# wait_log TEXT SECONDS: until the firmware has logged the line TEXT.
wait_log() {
    deadline=$(($(uptime_cs) + $2 * 100))
    until grep -qx "$1" /tmp/firmware.log; do
        [ "$(uptime_cs)" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

cd /velno/fixtures || finish
velnoctl pack varied.dat -o /tmp/varied.img
velnoctl pack USER.dat -o /tmp/USER.img

# ----- list: the keypad on interface 1 only, the hidraw node of USB
# interface 1
velnoctl list >/tmp/list.out 2>/tmp/list.err
status=$?
keypad_rows=$(awk '$2 == "0483" && $3 == "5017" && $4 == 1 && $5 == "yes"' /tmp/list.out | wc -l)
other_rows=$(awk '$2 == "0483" && $3 == "5017" && $4 == 0 && $5 == ""' /tmp/list.out | wc -l)
node=$(awk '$5 == "yes" { n = split($1, part, "/"); print part[n] }' /tmp/list.out)
usb_interface=$(cat "/sys/class/hidraw/$node/device/../bInterfaceNumber" 2>/dev/null)
if [ $status -eq 0 ] && [ "$keypad_rows" -eq 1 ] && [ "$other_rows" -eq 1 ] && [ "$usb_interface" = 01 ]; then
    pass list "keypad on $node, USB interface $usb_interface"
else
    text="exit $status, keypad rows $keypad_rows, interface 0 rows $other_rows, $node on '$usb_interface'"
    fail list "$text" /tmp/list.out /tmp/list.err
fi

# ----- write, then what the keypad holds and what read gives back
reset_keypad
started=$(uptime_cs)
timeout 60 velnoctl write varied.dat --timeout $transfer_limit --quiet >/tmp/write.out 2>/tmp/write.err
status=$?
took=$(($(uptime_cs) - started))
if [ $status -eq 0 ] && cmp -s /tmp/keypad.mem /tmp/varied.img &&
    grep -qx "write end, 67 blocks" /tmp/firmware.log; then
    pass write "in $((took * 10)) ms; the keypad holds the 4288 bytes of velnoctl pack"
else
    cmp /tmp/keypad.mem /tmp/varied.img >/tmp/cmp.out 2>&1
    fail write "exit $status" /tmp/write.err /tmp/cmp.out /tmp/firmware.log
fi

velnoctl pack varied.dat | velnoctl unpack --from write - --name varied.dat -o /tmp/expected.dat
timeout 60 velnoctl read --timeout $transfer_limit --quiet --name varied.dat -o /tmp/back.dat 2>/tmp/read.err
status=$?
velnoctl diff varied.dat /tmp/back.dat >/tmp/diff.out 2>&1
diff_status=$?
if [ $status -eq 0 ] && cmp -s /tmp/back.dat /tmp/expected.dat && [ $diff_status -eq 0 ] &&
    grep -qx "read end, 67 blocks" /tmp/firmware.log; then
    pass read "byte-identical to the packed fixture unpacked, diff finds nothing"
else
    fail read "exit $status, diff exit $diff_status" /tmp/read.err /tmp/diff.out /tmp/firmware.log
fi

# ----- write --verify
timeout 60 velnoctl write USER.dat --verify --timeout $transfer_limit --quiet >/tmp/verify.out 2>/tmp/verify.err
status=$?
if [ $status -eq 0 ] && cmp -s /tmp/keypad.mem /tmp/USER.img; then
    pass write-verify "written and read back alike"
else
    fail write-verify "exit $status" /tmp/verify.out /tmp/verify.err /tmp/firmware.log
fi

# ----- unplugged in the middle of a write: a quick failure, the keypad
# keeps what it held; plugged back, it reads
cp /tmp/keypad.mem /tmp/before.mem
: >/tmp/firmware.log
timeout 30 velnoctl write varied.dat --timeout $transfer_limit --quiet >/tmp/unplug.out 2>/tmp/unplug.err &
writer=$!
if wait_log "block 20" 30; then
    echo "" >"$g/UDC"
    unplugged=$(uptime_cs)
    wait $writer
    status=$?
    took=$(($(uptime_cs) - unplugged))
    if [ $status -eq 1 ] && [ $took -lt 500 ] && cmp -s /tmp/keypad.mem /tmp/before.mem; then
        pass unplug "exit 1 after $((took * 10)) ms ($(head -n 1 /tmp/unplug.err)); the keypad kept what it held"
    else
        fail unplug "exit $status after $((took * 10)) ms" /tmp/unplug.out /tmp/unplug.err /tmp/firmware.log
    fi
else
    kill $writer 2>/dev/null
    wait $writer
    fail unplug "the write never reached block 20" /tmp/unplug.err /tmp/firmware.log
fi

echo "$udc" >"$g/UDC"
if wait_nodes 2 20 &&
    timeout 60 velnoctl read --wait 10 --timeout $transfer_limit --quiet -o /tmp/replug.dat 2>/tmp/replug.err &&
    velnoctl diff USER.dat /tmp/replug.dat >/tmp/replug.diff 2>&1; then
    pass replug "read after the UDC was bound again"
else
    fail replug "no read after the UDC was bound again" /tmp/replug.err /tmp/replug.diff /tmp/firmware.log
fi

# ----- two writes at once: one has the keypad, the other is refused
# before it sends anything
reset_keypad
timeout 60 velnoctl write varied.dat --timeout $transfer_limit --quiet >/tmp/first.out 2>/tmp/first.err &
first=$!
timeout 60 velnoctl write USER.dat --timeout $transfer_limit --quiet >/tmp/second.out 2>/tmp/second.err &
second=$!
wait $first
first_status=$?
wait $second
second_status=$?
refusal="velnoctl: keypad in use by another program; nothing was sent"
requests=$(grep -c -e "^write start$" -e "^read request$" /tmp/firmware.log)
if [ $first_status -eq 0 ] && [ $second_status -eq 1 ] && grep -qxF "$refusal" /tmp/second.err; then
    winner=/tmp/varied.img
elif [ $first_status -eq 1 ] && [ $second_status -eq 0 ] && grep -qxF "$refusal" /tmp/first.err; then
    winner=/tmp/USER.img
else
    winner=
fi
if [ -n "$winner" ] && [ "$requests" -eq 1 ] && cmp -s /tmp/keypad.mem "$winner"; then
    pass in-use "$(basename "$winner" .img) written whole, the other refused"
else
    fail in-use "exits $first_status and $second_status, $requests request(s) taken" /tmp/first.err \
        /tmp/second.err /tmp/firmware.log
fi

finish
