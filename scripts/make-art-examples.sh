#!/usr/bin/env bash
# Writes the art-mode examples in examples/art/ byte by byte, each with the
# SAUCE record an art editor would append, then those of the other formats
# and of the boards' codes (scripts/make-art-format-examples.py). The files are kept in the
# repository (they are also the golden-image fixtures of tests/art_test.cpp);
# run this only to change them, then regenerate the golden images
# (VELLOX_UPDATE_GOLDEN=1 build/bin/art_test).
set -euo pipefail
mkdir -p "$(dirname "$0")/../examples/art"
cd "$(dirname "$0")/../examples/art"
export LC_ALL=C

ESC=$'\e'
CRLF=$'\r\n'
EOF_MARK=$'\x1a'
FULL=$'\xdb' UPPER=$'\xdf' LOWER=$'\xdc' LIGHT=$'\xb0' MEDIUM=$'\xb1' DARK=$'\xb2'
H=$'\xc4' V=$'\xb3' TL=$'\xda' TR=$'\xbf' BL=$'\xc0' BR=$'\xd9' CROSS=$'\xc5'
DH=$'\xcd' DV=$'\xba' DTL=$'\xc9' DTR=$'\xbb' DBL=$'\xc8' DBR=$'\xbc'

cup() { printf '%s[%d;%dH' "$ESC" "$1" "$2"; }   # row, column (1-based)
sgr() { printf '%s[%sm' "$ESC" "$1"; }
repeat() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }
# A byte given by its value.
byte() { local hex; printf -v hex '\\x%02x' "$1"; printf '%b' "$hex"; }
le16() { byte $(($1 & 255)); byte $(($1 >> 8)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
# A field of the given width, blank-padded.
field() { printf '%s' "${1:0:$2}"; repeat ' ' $(($2 - ${#1})); }
# SAUCE: title, width (TInfo1), height (TInfo2), flags, font name, size of
# the art. Character data, ANSI file type, no comments, made 2026-12-24.
sauce() {
    printf '%s' "$EOF_MARK"
    printf 'SAUCE00'
    field "$1" 35; field "Vellox" 20; field "Vellox examples" 20; printf '20261224'
    le32 "$6"; byte 1; byte 1
    le16 "$2"; le16 "$3"; le16 0; le16 0
    byte 0; byte "$4"
    printf '%s' "$5"; head -c $((22 - ${#5})) /dev/zero
}
# Writes the art made by function $1 into file $2 with its SAUCE record
# (the rest of the arguments: title, width, height, flags, font).
write() {
    local make=$1 name=$2 size
    shift 2
    "$make" >"$name.tmp"
    size=$(wc -c <"$name.tmp")
    { cat "$name.tmp"; sauce "$1" "$2" "$3" "$4" "$5" "$size"; } >"$name"
    rm -f "$name.tmp"
}

# ---- ICE.ANS: the 16 backgrounds that iCE colours give blink ----------------
ice() {
    sgr 0; printf '%s[2J' "$ESC"
    sgr "1;37"; printf ' iCE colours: blink (5) is a bright background%s%s' "$CRLF" "$CRLF"
    local b f
    for ((b = 0; b < 16; b++)); do
        sgr 0
        if ((b < 8)); then printf '  4%d   ' "$b"; else printf '5;4%d   ' $((b - 8)); fi
        for ((f = 0; f < 16; f++)); do
            local params="0;3$((f % 8))"
            ((f >= 8)) && params="$params;1"
            ((b >= 8)) && params="$params;5"
            sgr "$params;4$((b % 8))"
            printf ' %s%s ' "$FULL" "$LOWER"
        done
        sgr 0; printf '%s' "$CRLF"
    done
    # The pictures of the control range: faces, suits, notes, the sun,
    # arrows. Only CR, LF, TAB, ESC and Ctrl-Z are controls in art.
    printf '%s' "$CRLF"; sgr "1;33;44"; printf ' '
    local code
    for code in 1 2 3 4 5 6 7 8 11 12 14 15 16 17 18 19 20 21 22 23 24 25 28 29 30 31 127; do
        byte "$code"; printf ' '
    done
    sgr 0; printf '%s' "$CRLF"
}

# ---- NINE.ANS: line drawing at 9 pixels a letter ----------------------------
nine() {
    sgr 0; printf '%s[2J' "$ESC"
    sgr "1;36"; printf ' 9-pixel letters: the lines and blocks of C0-DF join%s%s' "$CRLF" "$CRLF"
    sgr "0;37"; printf ' %s' "$TL"; repeat "$H" 30; printf '%s   %s' "$TR" "$DTL"; repeat "$DH" 30
    printf '%s%s' "$DTR" "$CRLF"
    local row
    for ((row = 0; row < 6; row++)); do
        printf ' %s' "$V"; sgr "1;32"; repeat "$FULL$LOWER$UPPER" 10; sgr "0;37"
        printf '%s   %s' "$V" "$DV"; sgr "0;33"; repeat "$LIGHT$MEDIUM$DARK" 10; sgr "0;37"
        printf '%s%s' "$DV" "$CRLF"
    done
    printf ' %s' "$BL"; repeat "$H" 14; printf '%s' "$CROSS"; repeat "$H" 15
    printf '%s   %s' "$BR" "$DBL"; repeat "$DH" 30; printf '%s%s' "$DBR" "$CRLF"
    sgr "1;37"; printf ' Shades (B0-B2) and letters keep a blank ninth column.%s' "$CRLF"
}

# ---- WIDE132.ANS: a 132-column piece ------------------------------------------
wide() {
    sgr 0; printf '%s[2J' "$ESC"
    local column
    # A ruler of exactly 132 columns, no line end: it wraps by itself.
    for ((column = 1; column <= 132; column++)); do
        if ((column % 10 == 0)); then sgr "1;37"; printf '%d' $(((column / 10) % 10))
        else sgr "0;36"; printf '%s' "$V"; fi
    done
    local row
    for ((row = 0; row < 8; row++)); do
        sgr "0;3$((row % 7 + 1));4$(((row + 4) % 8))"
        repeat "$UPPER$LOWER$FULL " 33
    done
    sgr "1;33;40"; printf ' 132 columns from SAUCE; drawn at their width, 1056 pixels.'
    cup 11 100; sgr "1;35"; printf 'column 100, row 11'
    sgr 0; printf '%s' "$CRLF"
}

# ---- CP866.ANS and CP852.ANS: text of other code pages ------------------------
cyrillic() {
    sgr 0; printf '%s[2J' "$ESC"
    sgr "1;37;44"; printf ' %s ' "$(printf 'Кодовая страница 866: IBM VGA 866' | iconv -f UTF-8 -t CP866)"
    sgr 0; printf '%s%s' "$CRLF" "$CRLF"
    sgr "1;33"
    printf ' %s%s' "$(printf 'Съешь же ещё этих мягких французских булок, да выпей чаю.' |
        iconv -f UTF-8 -t CP866)" "$CRLF"
    sgr "0;32"
    printf ' %s%s' "$(printf 'ЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ёжзийклмнопрстуфхцчшщъыьэюя' |
        iconv -f UTF-8 -t CP866)" "$CRLF"
    sgr "0;36"; printf ' %s%s' "$(printf '╔═╗ ░▒▓█ ╚═╝' | iconv -f UTF-8 -t CP866)" "$CRLF"
}
latin2() {
    sgr 0; printf '%s[2J' "$ESC"
    sgr "1;37;41"; printf ' %s ' "$(printf 'Strona kodowa 852, 80x50: IBM VGA50 852' |
        iconv -f UTF-8 -t CP852)"
    sgr 0; printf '%s%s' "$CRLF" "$CRLF"
    sgr "1;32"
    printf ' %s%s' "$(printf 'Zażółć gęślą jaźń. Příliš žluťoučký kůň úpěl ďábelské ódy.' |
        iconv -f UTF-8 -t CP852)" "$CRLF"
    sgr "0;33"
    printf ' %s%s' "$(printf 'Árvíztűrő tükörfúrógép. Ľúbostné básne.' | iconv -f UTF-8 -t CP852)" \
        "$CRLF"
}

# ---- TRUECOL.ANS: 24-bit colours of art editors and of SGR -----------------------
truecolour() {
    sgr 0; printf '%s[2J' "$ESC"
    sgr "1;37"; printf ' 24-bit colour: ESC[1;R;G;Bt, ESC[0;R;G;Bt and SGR 38;2 / 48;2%s' "$CRLF"
    local row column
    for ((row = 0; row < 8; row++)); do
        for ((column = 0; column < 80; column++)); do
            printf '%s[0;%d;%d;%dt' "$ESC" $((column * 255 / 79)) $((row * 32)) $((255 - column * 3))
            printf '%s[1;%d;%d;%dt%s' "$ESC" $((255 - row * 32)) 255 $((column * 3)) "$LOWER"
        done
    done
    sgr 0
    for ((column = 0; column < 40; column++)); do
        printf '%s[38;2;%d;%d;%dm%s' "$ESC" $((column * 6)) $((200 - column * 5)) 255 "$FULL$FULL"
    done
    printf '%s[48;2;40;0;80m%s[38;2;255;200;0m Mixed with the 16 colours: ' "$ESC" "$ESC"
    sgr "0;1;31"; printf 'bright red '; sgr "0;44"; printf ' blue '
    sgr 0; printf '%s' "$CRLF"
}

# ---- LONG.ANS: a long piece, drawn whole ----------------------------------------
long() {
    sgr 0; printf '%s[2J' "$ESC"
    local row column shade
    local -a shades=("$LIGHT" "$MEDIUM" "$DARK" "$FULL")
    for ((row = 0; row < 240; row++)); do
        # Sky, hills and water by depth; a sun; a line of text each screen.
        if ((row % 25 == 0)); then
            sgr "1;37;40"; printf ' line %3d of 240' $((row + 1)); sgr 0; printf '%s' "$CRLF"
            continue
        fi
        for ((column = 0; column < 80; column += 4)); do
            shade=$(((row * 7 + column * 3) / 11 % 4))
            if ((row < 80)); then sgr "0;3$((4 + row / 40));4$((row / 40))"
            elif ((row < 160)); then sgr "0;32;4$((2 + (column / 20) % 2))"
            else sgr "0;36;44"; fi
            repeat "${shades[$shade]}" 4
        done
        # A full line wraps by itself: no line end, as art editors save it.
        sgr 0
    done
    cup 12 60; sgr "1;33;43"; printf '%s%s%s%s' "$FULL" "$FULL" "$FULL" "$FULL"
    sgr 0
}

write ice ICE.ANS "iCE colours" 80 20 1 "IBM VGA"
write nine NINE.ANS "9-pixel letters" 80 11 4 "IBM VGA"
write wide WIDE132.ANS "132 columns" 132 11 0 "IBM VGA"
write cyrillic CP866.ANS "Code page 866" 80 5 0 "IBM VGA 866"
write latin2 CP852.ANS "Code page 852 at 80x50" 80 4 0 "IBM VGA50 852"
write truecolour TRUECOL.ANS "24-bit colour" 80 11 0 "IBM VGA"
write long LONG.ANS "A long piece" 80 240 0 "IBM VGA"
echo "make-art-examples: wrote ICE.ANS NINE.ANS WIDE132.ANS CP866.ANS CP852.ANS TRUECOL.ANS LONG.ANS"

# The other formats and the boards' codes: their fonts come from a build's
# art fonts (ART_FONTS, default build/share/vellox/fonts/art).
python3 ../../scripts/make-art-format-examples.py "${ART_FONTS:-../../build/share/vellox/fonts/art}"
