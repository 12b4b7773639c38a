#!/usr/bin/env bash
# Writes the example scenes in examples/ and the regression set in
# tests/regression/ byte by byte. The files are kept in the repository (they
# are also the golden-image fixtures); run this only to change them, then
# regenerate the golden images (see README.md).
set -euo pipefail
cd "$(dirname "$0")/../examples"

ESC=$'\e'
CRLF=$'\r\n'
CTRL_A=$'\x01'
CTRL_C=$'\x03'
CTRL_O=$'\x0f'
FORM_FEED=$'\x0c'

# Code page 437 box drawing and shading.
DTL=$'\xc9' DTR=$'\xbb' DBL=$'\xc8' DBR=$'\xbc' DH=$'\xcd' DV=$'\xba'
LIGHT=$'\xb0' MEDIUM=$'\xb1' DARK=$'\xb2' FULL=$'\xdb' UPPER=$'\xdf' LOWER=$'\xdc'

cup() { printf '%s[%d;%dH' "$ESC" "$1" "$2"; }   # row, column (1-based)
sgr() { printf '%s[%sm' "$ESC" "$1"; }
repeat() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }

# A base-36 parameter field of the given width.
b36() {
    local value=$1 width=$2 digits=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ out=""
    for ((i = 0; i < width; i++)); do
        out="${digits:value % 36:1}$out"
        value=$((value / 36))
    done
    printf '%s' "$out"
}
# The w command: left top right bottom (cells), wrap, size.
window() { printf 'w%s%s%s%s%s%s' "$(b36 "$1" 2)" "$(b36 "$2" 2)" "$(b36 "$3" 2)" \
    "$(b36 "$4" 2)" "$(b36 "$5" 1)" "$(b36 "$6" 1)"; }
goto_cell() { printf 'g%s%s' "$(b36 "$1" 2)" "$(b36 "$2" 2)"; }  # column, row

# ---- COLORS.ANS: every foreground on every background, bright and normal,
# the other renditions, and the cursor movements ---------------------------
colors() {
    sgr "0"; printf '%s' "${ESC}[2J"
    cup 1 24; sgr "1;37"; printf 'Vellox ANSI colour sheet'
    cup 3 10; sgr "0;37"; printf 'normal foreground (30-37)'
    cup 3 42; sgr "1;37"; printf 'bright foreground (1;30-37)'
    cup 4 1; sgr "0"; printf 'bg'
    local f b column
    for ((f = 0; f < 16; f++)); do
        cup 4 $((9 + 4 * f)); printf ' 3%d' $((f % 8))
    done
    for ((b = 0; b < 16; b++)); do
        cup $((5 + b)) 1; sgr "0"
        if ((b < 8)); then printf '  4%d' "$b"; else printf '5;4%d' $((b - 8)); fi
        for ((f = 0; f < 16; f++)); do
            column=$((9 + 4 * f))
            cup $((5 + b)) "$column"
            sgr "0"
            local params="3$((f % 8))"
            ((f >= 8)) && params="1;$params"
            if ((b >= 8)); then params="$params;5;4$((b - 8))"; else params="$params;4$b"; fi
            sgr "$params"; printf ' Ab '
        done
    done

    cup 22 1; sgr "0"; printf 'Renditions: '
    sgr "0;1"; printf 'bright'; sgr "0"; printf '  '
    sgr "0;32;7"; printf 'reverse (7)'; sgr "0"; printf '  '
    sgr "0;31;44"; printf '['; sgr "8"; printf 'concealed'; sgr "0;31;44"; printf ']'
    sgr "0"; printf '  '
    sgr "0;5;44"; printf 'bright bg (5)'; sgr "0"; printf '  '
    sgr "0;33;41;1"; printf 'yellow on red'; sgr "0"

    # A double-lined box placed with absolute cursor positions.
    cup 24 2; sgr "0;1;36"; printf '%s' "$DTL"; repeat "$DH" 36; printf '%s' "$DTR"
    local row
    for ((row = 25; row <= 33; row++)); do
        cup "$row" 2; printf '%s' "$DV"; cup "$row" 39; printf '%s' "$DV"
    done
    cup 34 2; printf '%s' "$DBL"; repeat "$DH" 36; printf '%s' "$DBR"

    # Relative moves inside the box.
    cup 25 4; sgr "0;37"; printf 'cursor moves inside the box:'
    cup 27 4; sgr "0;1;32"; printf 'start'
    printf '%s[2B' "$ESC"; printf 'B2'             # down two
    printf '%s[5C' "$ESC"; printf 'C5'             # right five
    printf '%s[3A' "$ESC"; printf 'A3'             # up three (clamped? no)
    printf '%s[12D' "$ESC"; printf 'D12'           # left twelve
    printf '%s[123C' "$ESC"; printf 'x'            # right by 123: to the window's edge
    cup 31 4; sgr "0;33"; printf 'saved'; printf '%s[s' "$ESC"
    cup 33 20; printf 'here, then back:'; printf '%s[u' "$ESC"; printf '>restored'

    # Shading from dark to light, and half blocks.
    cup 24 44; sgr "0;37"; printf 'shading and half blocks:'
    local colour
    for ((colour = 1; colour <= 7; colour++)); do
        cup $((25 + colour)) 44
        sgr "0;3$colour"; repeat "$FULL" 4; repeat "$DARK" 4; repeat "$MEDIUM" 4; repeat "$LIGHT" 4
        sgr "1;3$colour"; repeat "$UPPER" 3; repeat "$LOWER" 3
    done

    # Erase to the end of a line.
    cup 36 2; sgr "0;35"; repeat '=' 36
    cup 36 20; printf '%s[K' "$ESC"; printf '<- ESC[K erased the rest'
    cup 37 2; repeat '=' 36
    cup 37 20; printf '%s[1K' "$ESC"; printf ' ESC[1K erased the start'
    cup 39 2; sgr "0"; printf 'A line that ends the sheet.'
    printf '%s' "$CRLF"
}

# ---- WWIV.ANS: the colour codes (Ctrl-C and a digit) and the information
# codes (two Ctrl-O and a letter) ------------------------------------------
wwiv() {
    local names=("" "light cyan" "yellow" "magenta" "white on blue" "green" "light red"
        "light blue" "brown" "cyan")
    printf '%s4 WWIV colour codes %s1%s%s' "$CTRL_C" "$CTRL_C" "$CRLF" "$CRLF"
    local n
    for ((n = 1; n <= 9; n++)); do
        printf '%s%d  Ctrl-C %d: %s%s' "$CTRL_C" "$n" "$n" "${names[n]}" "$CRLF"
    done
    printf '%s' "$CRLF"
    printf '%s1Not a colour: Ctrl-C 0 shows its glyph [%s0], Ctrl-C x too [%sx].%s' \
        "$CTRL_C" "$CTRL_C" "$CTRL_C" "$CRLF"
    printf '%s' "$CRLF"
    printf '%s4 Information codes %s2%s%s' "$CTRL_C" "$CTRL_C" "$CRLF" "$CRLF"
    local O="$CTRL_O$CTRL_O"
    printf 'Welcome, %sN (%sR)!%s' "$O" "$O" "$CRLF"
    printf '%s5You are calling %sY, and your terminal speaks %s&.%s' "$CTRL_C" "$O" "$O" "$CRLF"
    printf '%s7Address: %ss, %sC, %sT, %sc%s' "$CTRL_C" "$O" "$O" "$O" "$O" "$CRLF"
    printf '%s9Voice %sP, data %sp; area %sJ; %sa%s' \
        "$CTRL_C" "$O" "$O" "$O" "$O" "$CRLF"
    printf '%s8Date %s/  born %sB  last call %sL  first call %sf%s' \
        "$CTRL_C" "$O" "$O" "$O" "$O" "$CRLF"
    printf '%s6Time %st  on-line since %s%%%s' "$CTRL_C" "$O" "$O" "$CRLF"
    printf '%s' "$CRLF"
    printf '%s3An unknown code prints a tilde: [%sZ]%s' "$CTRL_C" "$O" "$CRLF"
    printf 'A single Ctrl-O swallows the byte after it: [%sX]%s' "$CTRL_O" "$CRLF"
    printf '%s' "$CRLF"
    printf '%s1Bell, backspace and tab are glyphs: [%s%s%s]%s' "$CTRL_C" $'\a' $'\b' $'\t' "$CRLF"
    printf '%s2Mixed with ANSI: %s[1;31mbright red%s[0m, then %s4white on blue%s1.%s' \
        "$CTRL_C" "$ESC" "$ESC" "$CTRL_C" "$CTRL_C" "$CRLF"
}

# ---- WINDOWS.RIP: the text window commands w, e, E, g, H and >, with
# wrap, scroll, erasures and form feed in windows of sizes 0, 1 and 4 -------
windows() {
    # The whole screen in the text background (blue).
    sgr "0;44"; printf '%s|E%s' "$CTRL_A" "$CRLF"

    # A title in a size-4 window.
    printf '!|%s|e%s' "$(window 1 0 38 1 0 4)" "$CRLF"
    sgr "0;1;33;41"; printf ' Text windows: sizes 0, 1 and 4 '

    # Size 0: wrap and scroll.
    printf '%s|%s|e%s' "$CTRL_A" "$(window 2 5 37 17 0 0)" "$CRLF"
    sgr "0;1;37"
    local n
    sgr "0;37"
    for ((n = 1; n <= 12; n++)); do printf 'Line %02d scrolls the window up.%s' "$n" "$CRLF"; done
    sgr "0;1;37"
    printf 'Size 0, 8x8 cells. This long line is wider than the window and wraps.%s' "$CRLF"
    printf 'The last line.'

    # Size 1: 7x8 cells; g and H place the cursor.
    printf '%s|%s|e%s' "$CTRL_A" "$(window 46 5 88 17 0 1)" "$CRLF"
    sgr "0;1;32"; printf 'Size 1: 7x8 cells, so glyphs overlap.'
    printf '%s|%s%s' "$CTRL_A" "$(goto_cell 0 4)" "$CRLF"
    sgr "0;36"; printf 'g: column 0, row 4'
    printf '%s|%s%s' "$CTRL_A" "$(goto_cell 12 7)" "$CRLF"
    printf 'g: column 12, row 7'
    printf '%s|H%s' "$CTRL_A" "$CRLF"
    sgr "0;1;35"; printf 'SIZE'

    # Erasures in a filled size-0 window.
    printf '%s|%s|e%s' "$CTRL_A" "$(window 2 19 37 30 0 0)" "$CRLF"
    sgr "0;37;44"
    local row
    for ((row = 0; row < 12; row++)); do
        repeat "$MEDIUM" 36
        ((row < 11)) && printf '%s' "$CRLF"
    done
    sgr "0;1;33"
    printf '%s|%s|>%s' "$CTRL_A" "$(goto_cell 20 1)" "$CRLF"
    printf '> to end'
    printf '%s[4;21H%s[1K' "$ESC" "$ESC"; printf 'ESC[1K'
    printf '%s[6;1H%s[2K' "$ESC" "$ESC"; printf 'ESC[2K: the whole line'
    printf '%s[8;10H%s[K' "$ESC" "$ESC"; printf 'ESC[K'
    printf '%s[11;25H%s[J' "$ESC" "$ESC"; printf 'ESC[J'

    # Form feed, then scrolling with a coloured background.
    printf '%s|%s|e%s' "$CTRL_A" "$(window 40 19 77 30 0 0)" "$CRLF"
    sgr "0;37"; printf 'This text goes with the form feed.%s' "$CRLF"
    printf '%s' "$FORM_FEED"
    sgr "0;1;37;46"
    for ((n = 1; n <= 13; n++)); do printf 'Row %02d, cyan behind the glyphs%s' "$n" "$CRLF"; done
    printf 'Scrolled: freed rows are black.'

    # Size 4, and E filling the graphics viewport is not the window.
    printf '%s|%s|e%s' "$CTRL_A" "$(window 1 18 38 22 0 4)" "$CRLF"
    sgr "0;1;36;40"; printf 'Size 4: 16x14 cells, big glyphs.%s' "$CRLF"
    sgr "0;1;31"; printf 'Long lines wrap at the right edge of this window.'

    # A one-row window whose right edge (99) is clamped to 79.
    printf '%s|%s%s' "$CTRL_A" "$(window 0 41 99 41 1 0)" "$CRLF"
    sgr "0;30;47"; printf 'A one-row window: the line feed clears it.%s' "$CRLF"
    sgr "0;1;37;40"; printf 'One row, right edge clamped to column 79.'
    printf '%s' "$CRLF"
}


# ---- tests/regression/: one small file for each fault that boards' own
# files tripped over, each with its golden picture in tests/golden/regression/

# A byte 0xFF right after a line continuation no longer ends the scene: both
# lines are drawn.
continuation_ff() {
    printf '!|c0F|L00001010\\%s\xff|L10102020%s' "$CRLF" "$CRLF"
}

# NUL and 0xFF bytes are dropped wherever they stand: first in the file,
# after another dropped byte, inside text.
dropped_bytes() {
    printf '\x00!|c0E|R0A0A5050%s' "$CRLF"
    printf '\xff\xff!|c0C|R14146060%s' "$CRLF"
    printf 'te\x00\x00xt \xff\xffshown whole%s' "$CRLF"
}

# The last command of a scene has no line end after it, and neither has the
# last line of a text.
no_line_end_scene() { printf '!|c0B|R0A0A5050|L0A0A5050'; }
no_line_end_text() { sgr "1;33"; printf 'hello'; }

# A text that ends with a line end on the window's last row: the closing
# line end neither moves the cursor nor scrolls.
line_end_at_bottom() {
    sgr "0;32"; printf 'top row stays'
    cup 43 1; sgr "1;37"; printf 'last row, then a closing line end%s' "$CRLF"
}

# Private and unknown sequences are consumed whole and draw nothing.
private_sequences() {
    printf '%s[?7h%s[?33h%s[=5h%s[>c%s[1 q%s[5;6;7;8;9m' "$ESC" "$ESC" "$ESC" "$ESC" "$ESC" "$ESC"
    sgr "1;36"; printf 'no stray text before this%s' "$CRLF"
}

# Parameters are read whole, not by their last two digits: ESC[255D goes to
# the left margin, ESC[123C to the right edge, 137 is no colour and row 100
# is the last row.
wide_parameters() {
    cup 3 71; printf 'X%s[255D<- left margin' "$ESC"
    cup 5 1; printf '%s[123CE' "$ESC"
    cup 7 1; sgr "32"; printf '%s[137mstays green' "$ESC"
    printf '%s[100;30Hon the last row%s' "$ESC" "$CRLF"
}

# A SAUCE record of our own after the Ctrl-Z mark: metadata, never drawn.
sauce_record() {
    sgr "1;35"; printf 'Art above the end-of-file mark.%s' "$CRLF"
    printf '\x1a'
    printf 'SAUCE00%-35s%-20s%-20s%s' "Regression" "Vellox" "Tests" "20261225"
    printf '\x28\x00\x00\x00\x01\x01\x50\x00\x02\x00\x00\x00\x00\x00\x00\x00'
    printf '%-22s' "IBM VGA" | tr ' ' '\0'
}

# Ctrl-Z ends a scene too: the commands after it do not run.
ctrl_z_scene() {
    printf '!|c0A|R0A0A5050%s\x1a!|c0C|R14146060%s' "$CRLF" "$CRLF"
}

# "Welcome" in stroked font 10, then a fill seeded inside each letter's
# outline (not in the counters of e and o): the fills stay in the letters.
welcome_fill() {
    printf '!|c0F|Y0A000600|@1E28Welcome|S010E'
    local seed
    for seed in 1K2A 2T2M 3O2A 4B2M 4P2M 562M 662M 6M2M 752M 6Y2N 7T2M; do
        printf '|F%s0F' "$seed"
    done
    printf '%s' "$CRLF"
}

regression_set() {
    mkdir -p ../tests/regression
    local dir=../tests/regression
    continuation_ff >"$dir/CONTFF.RIP"
    dropped_bytes >"$dir/DROPPED.RIP"
    no_line_end_scene >"$dir/NOEOL.RIP"
    no_line_end_text >"$dir/HELLO.ANS"
    line_end_at_bottom >"$dir/BOTTOM.ANS"
    private_sequences >"$dir/PRIVATE.ANS"
    wide_parameters >"$dir/WIDEPARM.ANS"
    sauce_record >"$dir/SAUCE.ANS"
    ctrl_z_scene >"$dir/CTRLZ.RIP"
    welcome_fill >"$dir/WELCOME.RIP"
}

colors >COLORS.ANS
wwiv >WWIV.ANS
windows >WINDOWS.RIP
regression_set
echo "make-examples: wrote COLORS.ANS WWIV.ANS WINDOWS.RIP and tests/regression/"
