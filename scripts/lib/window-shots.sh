# Screenshots of the game's window, for the scripts that play it under X
# (tests/app, tests/windows). Set `win` to the window and `work` to a
# folder of the script's own, then:
#   shot                     a screenshot of the window, $work/shot.xwd
#   keep NAME                keeps the last screenshot as NAME (in place
#                            of an earlier one of that name)
#   region WxH+X+Y [NAME]    a hash of that region's pixels, of the last
#                            screenshot or of the one kept as NAME
#   differs / same WxH+X+Y NAME
#                            whether the region of the last screenshot
#                            differs from / equals that of the one kept as
#                            NAME (its hashes are worked out once for
#                            each screenshot kept)
#   rgb WxH+X+Y              its mean red, green and blue, 0..255
#   brightness WxH+X+Y       its mean brightness, 0..1
#   pixel X Y                one pixel's red, green and blue, 0..255
#   columnSlidIn             the game's 960 x 768 window shows a match
#                            with its card column slid in (see below)
#   keepShotOnFailure FILE   failures from here on keep the last screenshot
#                            as FILE, a PNG (an old FILE goes at once)
#   failWithShot MESSAGE...  says "FAILED: MESSAGE", keeps the last
#                            screenshot, says where, and exits 1
#   waitFor SECONDS COMMAND...
#                            screenshots until COMMAND succeeds on one (0),
#                            for at most SECONDS (1); a script may define
#                            whileWaiting, called after each screenshot
#                            that did not do, to stop early (a game that
#                            ended, say)
# Pixels are the window's, (0, 0) its corner.

# ImageMagick's own convert, whatever else PATH may put first.
convert() { if [ -x /usr/bin/convert ]; then /usr/bin/convert "$@"; else command convert "$@"; fi; }
shot() { xwd -id "$win" -silent >"$work/shot.xwd" 2>/dev/null; }
keep() {
    cp "$work/shot.xwd" "$work/$1.xwd"
    rm -f "$work/$1".*.hash
}
region() { convert "xwd:$work/${2:-shot}.xwd" -crop "$1" +repage -format '%#' info:; }
rgb() { convert "xwd:$work/shot.xwd" -crop "$1" +repage -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:; }
brightness() { convert "xwd:$work/shot.xwd" -crop "$1" +repage -colorspace Gray -format '%[fx:mean]' info:; }
keptRegion() {
    f="$work/$2.$1.hash"
    [ -f "$f" ] || region "$1" "$2" >"$f"
    cat "$f"
}
differs() { [ "$(region "$1")" != "$(keptRegion "$1" "$2")" ]; }
same() { [ "$(region "$1")" = "$(keptRegion "$1" "$2")" ]; }
pixel() { convert "xwd:$work/shot.xwd" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }

keepShotOnFailure() {
    failureShot=$1
    rm -f "$failureShot"
}
failWithShot() {
    echo "FAILED: $*"
    if [ -n "$failureShot" ] && [ -f "$work/shot.xwd" ]; then
        convert "xwd:$work/shot.xwd" "png:$failureShot" 2>/dev/null && echo "last screenshot: $failureShot"
    fi
    exit 1
}

# A match, its card column slid in: right of the cards the strip shows
# the clear colour (26 26 51, where the veil's last step would give blue
# 52; the menu shows dark grass there, 27 50 21), and three faces stand at
# the top of the column. A blue of 51 or less alone is not enough: the
# grass passes that, and a screenshot taken just after Enter may still
# show the menu.
columnSlidIn() {
    set -- $(pixel 945 60)
    [ "$1" -le 30 ] && [ "$2" -le 30 ] && [ "$3" -ge 45 ] && [ "$3" -le 51 ] || return 1
    clear="$1 $2 $3"
    for y in 60 165 270; do
        [ "$(pixel 864 "$y")" != "$clear" ] || return 1
    done
}

waitFor() {
    deadline=$(($(date +%s) + $1))
    shift
    while :; do
        shot
        "$@" && return 0
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        command -v whileWaiting >/dev/null 2>&1 && whileWaiting "$*"
        sleep 0.1
    done
}
