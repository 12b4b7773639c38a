#!/usr/bin/env bash
# Writes the fuzzers' seed corpus: for each harness a folder under OUT of
# small inputs made here, so that together they reach every command and
# every file format a harness reads, and the inputs kept from campaigns in
# fuzz/regressions/HARNESS/.
#   scripts/make-fuzz-seeds.sh OUT RENDER DATA_HOME
# RENDER is a built vellox-render (it writes the saved files a scene makes:
# icons, clipboard, saved screens, field files); DATA_HOME holds the fonts.
set -euo pipefail
if (($# != 3)); then
    echo "usage: $0 OUT RENDER DATA_HOME" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1 render=$(realpath "$2") data_home=$3
mkdir -p "$out"
out=$(realpath "$out")
rm -rf "${out:?}"/*
for harness in session icon_file clipboard_file saved_screen field_file mouse_field_file \
    stroked_font draw_calls zmodem_start telnet_coder telnet_codec; do
    mkdir -p "$out/$harness"
done

ESC=$'\e'
CRLF=$'\r\n'

# A base-36 parameter field of the given width.
b36() {
    local value=$1 width=$2 digits=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ out="" i
    for ((i = 0; i < width; i++)); do
        out="${digits:value % 36:1}$out"
        value=$((value / 36))
    done
    printf '%s' "$out"
}
# A scene's input script follows this mark (see fuzz/fuzz_disk.h); the
# records are given as printf escapes.
with_script() { cat "$1"; printf '%b' "\\x00\\xffscript:$2"; }

# One scene per command: every command letter at both levels with operands
# of the kind real scenes use.
level0=(
    '#' '*' '9' '=01FFFF03' '>' '@1010Hello' 'A5050005A20' 'B10102020' 'C505020' 'E' 'F50500F'
    'H' 'I5050005A20' 'L00001010' 'O50500A5A2010' 'P03000010102000'
    'Q000102030405060708090A0B0C0D0E0F' 'R10102020' 'S050F' 'TSome text' 'V50500A5A2010'
    'W01' 'X1010' 'Y01000200' 'Z00001010202030301010' 'a0102' 'c0F' 'e' 'g0505'
    'i50500A5A2010' 'l03000010102000' 'm1010' 'o50502010' 'p03000010102000'
    's55AA55AA55AA55AA0E' 'v0000HR9P' 'w0000270F10'
)
level1=(
    'B00000202RM0200000F080700000407000000' 'C000010100' 'D00' 'E' 'F00' 'G00'
    'I000000000ICON.ICN' 'K' 'M0010105050110000Field^M' 'P1010000'
    'R00000000NEST.RIP' 'T0000202000' 'U141K5K282500<>Messages<>M^M' 'W0ICON.ICN'
    't0Region text'
)
variables=(ETW EGW MUSIC ALARM PHASER REVPHASER BEEP STW RTW SMF RMF SCB COFF CON RCB PCB
    RESET SAVEALL RESTOREALL SAVE RESTORE SAVE3 RESTORE3)

scene=$out/session
prelude="!|*|c0F|S0104|B1010HH90|c0E|L0000HR9P$CRLF"
for i in "${!level0[@]}"; do
    printf '%s!|%s|%s%s' "$prelude" "${level0[i]}" "${level0[i]}" "$CRLF" >"$scene/level0-$i.rip"
done
for i in "${!level1[@]}"; do
    printf '%s!|1%s%s' "$prelude" "${level1[i]}" "$CRLF" >"$scene/level1-$i.rip"
done
for variable in "${variables[@]}"; do
    printf '%s!|1%s$%s$%s' "$prelude" "$ESC" "$variable" "$CRLF" >"$scene/variable-$variable.rip"
done
# Pick lists, buttons and pauses, each with a script of clicks and keys
# (see fuzz/fuzz_disk.h): click records are 00 X Y, key records 80 LOW HIGH.
printf '%s!|1%s%s((*Colours::^MRed,^MGreen,Blue))%s' "$prelude" "$ESC" "\$BEEP\$" "$CRLF" \
    >"$scene/pick.rip"
with_script "$scene/pick.rip" '\x00\x50\x40\x80\x0d\x00' >"$scene/pick-keys.rip"
printf '%s!|1B0C0C030ROW010F000F080200000E07000000|1U1010HH2000000<>OK<>O^M%s' \
    "$prelude" "$CRLF" >"$scene/button.rip"
with_script "$scene/button.rip" '\x00\x10\x08\x80\x4f\x00' >"$scene/button-click.rip"
printf '%s!|1M0010105050110000Field^M|1K|1M0100001R1R110000^[Esc^M%s' "$prelude" "$CRLF" \
    >"$scene/fields.rip"
with_script "$scene/fields.rip" '\x00\x08\x08\x00\x01\x01\x80\x1b\x00' \
    >"$scene/fields-click.rip"
# Text, ANSI and WWIV colour codes, and a nested read.
printf '%s[0;1;33;44mANSI%s[2J%s[10;20Htext%s[K\x03' "$ESC" "$ESC" "$ESC" "$ESC" \
    >"$scene/ansi.ans"
printf '\x033WWIV \x037colours\x0c\r\n' >"$scene/wwiv.ans"
cp "$root"/examples/*.RIP "$root"/examples/*.ANS "$scene/"

# Costly scenes of about 8 KiB, one command kind each, in a folder of their
# own for scripts/fuzz-cost.py, which measures what the dearest commands
# cost per byte: flood fills over the whole screen, polygons of the most
# points, pick lists, screen-sized clipboard copies, saved screens, buttons,
# and a scene that reads itself. (As seeds they would slow every run down:
# their mutants stay costly.)
cost=$out/session-cost
mkdir -p "$cost"
repeat_to() {  # FILE BYTES LINE: LINE again and again up to BYTES
    local file=$1 bytes=$2 line=$3 block=""
    while ((${#block} < 1024)); do block+=$line; done
    : >"$file"
    while (($(stat -c %s "$file") < bytes)); do printf '%s' "$block" >>"$file"; done
}
points=""
for ((i = 0; i < 1295; i++)); do
    points+=$(b36 $((i * 7 % 640)) 2)$(b36 $((i % 2 ? 0 : 349)) 2)
done
repeat_to "$cost/cost-floods.rip" 8192 "!|S0101|F0A0A0F$CRLF!|S0102|F0A0A0F$CRLF"
repeat_to "$cost/cost-polygons.rip" 8192 "!|pZZ$points$CRLF"
repeat_to "$cost/cost-pick-lists.rip" 8192 \
    "!|1$ESC((*Pick::^MOne,^MTwo,^MThree,^MFour,^MFive,^MSix,^MSeven,^MEight))$CRLF"
repeat_to "$cost/cost-clipboard.rip" 8192 "!|1C0000HR9P0|1P0000010$CRLF"
repeat_to "$cost/cost-saved-screens.rip" 8192 "!|1$ESC\$SAVE\$|1$ESC\$RESTORE\$$CRLF"
repeat_to "$cost/cost-buttons.rip" 8192 "!|1B0000040PC8000F000F01030000040700|1U0000HR9P0000<>B<>B^M$CRLF"
{
    printf '!|1R00000000FUZZ.RIP|1R00000000FUZZ.RIP%s' "$CRLF"
    cat "$cost/cost-floods.rip"
} >"$cost/cost-reads-itself.rip"

# The saved files, as real scenes write them: run a scene that makes each
# file in a scratch directory and keep what it wrote.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
maker="!|*|S0104|B0000HR9P|c0E|L0000HR9P|c0C|C5050302|1M0010105050110000Field^M"
maker+="|1M0120201R1R110000^[Esc^M|1C00004040000|1W0SEED.ICN|1C10102A1R000"
maker+="|1${ESC}\$SCB\$|1${ESC}\$SMF\$|1${ESC}\$SAVE\$$CRLF"
printf '%s' "$maker" >"$work/MAKER.RIP"
(cd "$work" && "$render" -o "$work/maker.png" MAKER.RIP </dev/null >/dev/null 2>&1)
cp "$work/SEED.ICN" "$out/icon_file/seed.icn"
head -c 12 "$work/SEED.ICN" >"$out/icon_file/short.icn"
printf '\x00\x00\x00\x00' >"$out/icon_file/one-pixel.icn"
cp "$work/RIPCLIP.BRD" "$out/clipboard_file/seed.brd"
printf '\x05\x00\x05\x00\x00\x00\x00\x00' >"$out/clipboard_file/one-pixel.brd"
cp "$work/DURAVOV.SAV" "$out/saved_screen/seed.sav"
head -c 100 "$work/DURAVOV.SAV" >"$out/saved_screen/short.sav"
cp "$work/ROZEDIDI.SAV" "$out/field_file/seed.sav"
cp "$work/ROZEDIDI.SAV" "$out/mouse_field_file/seed.sav"
for font in "$data_home"/fonts/*.CHR; do
    cp "$font" "$out/stroked_font/"
done
# The drawing-call harness reads records, not files: a few byte patterns.
for i in 0 1 2 3 4 5 6 7; do
    head -c $((64 + 64 * i)) /dev/zero | tr '\0' "\\$(printf '%03o' $((i * 29 + 1)))" \
        >"$out/draw_calls/pattern-$i"
done

# The ZMODEM start detection: a cut step (the first byte) and what a board
# sends: text, then sz's "rz" CR and its ZRQINIT; stars and CANs that are
# not the header; a header split by the cuts.
zmodem=$out/zmodem_start
printf '\x03Files follow\r\nrz\r**\x18B00000000000000\r\x8a\x11' >"$zmodem/sz-start"
printf '\x00***\x18B00000000000000\r\x8a' >"$zmodem/three-stars"
printf '\x05** \x18B00 *\x18B00 **\x18B01 **\x18b00 **\x18B0' >"$zmodem/near-misses"
printf '\x0f\x1b[0m**\x18\x18\x18\x18\x18\x18\x18\x18\x08\x08\x08\x08' >"$zmodem/abort"

# What telnet servers send: the first byte cuts the stream into reads.
telnet=$out/telnet_coder
# inetutils-telnetd's opening: DO TTYPE, DO NAWS, WILL ECHO, WILL SGA, DO BINARY, WILL BINARY.
printf '\x07\xff\xfd\x18\xff\xfd\x1f\xff\xfb\x01\xff\xfb\x03\xff\xfd\x00\xff\xfb\x00' \
    >"$telnet/telnetd-opening"
# TTYPE SEND, then text with IAC IAC, CR NUL and CR LF.
printf '\x03\xff\xfa\x18\x01\xff\xf0Login:\xff\xff\r\x00x\r\n' >"$telnet/ttype-and-data"
# BINARY refused and asked again, options nobody knows, a subnegotiation cut.
printf '\x01\xff\xfc\x00\xff\xfe\x00\xff\xfb\xc8\xff\xfd\xc8\xff\xfa\xc8xxxx' >"$telnet/refusals"
printf '\x10\xff\xfa\x1f\x00\x50\xff\xf0\xff\xf1\xff\xf9\xff' >"$telnet/commands"

# The page's telnet coder: a cut step (the first byte) and what a server
# sends: telnetd's negotiations and terminal type request, a refusal of
# BINARY after it was agreed, doubled IACs and CR NUL in data, a
# subnegotiation that never ends.
telnet=$out/telnet_codec
printf '\x02\xff\xfd\x18\xff\xfd\x1f\xff\xfb\x01\xff\xfb\x03\xff\xfa\x18\x01\xff\xf0login: ' \
    >"$telnet/telnetd"
printf '\x01\xff\xfd\x00\xff\xfb\x00\xff\xfc\x00\xff\xfe\x00\xff\xfc\x00\xff\xfb\x00' >"$telnet/binary-off"
printf '\x07data\xff\xff\r\0more\r\n\xff\xf1\xff\xf9' >"$telnet/data"
printf '\x0f\xff\xfa\xc8xxxxxxxxxxxxxxxx\xff\xff\xff\xfd\xc8END' >"$telnet/endless-sb"

# Art: the art examples (every rendition, 24-bit colour, SAUCE with its
# flags and fonts) and the text examples read as art.
mkdir -p "$out/art_ansi"
for art in "$root"/examples/art/* "$root"/examples/*.ANS; do
    [[ -f $art ]] && cp "$art" "$out/art_ansi/"
done

# The binary art formats: their examples, each harness its own format's.
for entry in xbin:XB adf:ADF idf:IDF tundra:TND; do
    mkdir -p "$out/art_${entry%%:*}"
    for art in "$root"/examples/art/*."${entry#*:}"; do
        [[ -f $art ]] && cp "$art" "$out/art_${entry%%:*}/"
    done
done

# ZMODEM: what Debian's sz sends in real sessions, captured on its way to
# Debian's rz (each answering the other over a pipe and a FIFO) in each of
# sz's framings: plain, every control character escaped, 16-bit checks, and
# two files in one session.
mkdir -p "$out/zmodem_receiver" "$work/zmodem/received"
printf 'Hello from the board\r\n' >"$work/zmodem/hello.txt"
for ((i = 0; i < 256; i++)); do printf '%b' "\\0$(printf '%o' "$i")"; done >"$work/zmodem/bytes.bin"
mkfifo "$work/zmodem/back"
for entry in "plain:hello.txt" "escaped:-e bytes.bin" "crc16:--16-bit-crc bytes.bin" \
    "two-files:hello.txt bytes.bin"; do
    read -r -a arguments <<<"${entry#*:}"
    # shellcheck disable=SC2094 # back is the FIFO that carries rz's answers to sz
    (cd "$work/zmodem" && timeout 20 sz -q "${arguments[@]}" <back |
        tee "$out/zmodem_receiver/${entry%%:*}.zm" | (cd received && rz -q -y) >back) ||
        echo "make-fuzz-seeds: the sz session '${entry%%:*}' failed" >&2
done

# Inputs that campaigns found, kept so every run tries them again.
for kept in "$root"/fuzz/regressions/*/; do
    [[ -d $kept ]] || continue
    harness=$(basename "$kept")
    mkdir -p "$out/$harness"
    cp "$kept"* "$out/$harness/"
done
