# The X display's clipboard, for the tests that paste a room's link into
# the game's join field (after scripts/lib/cleanup-on-exit.sh):
#   copyToClipboard TEXT   TEXT and a line break on the clipboard, as a chat
#                          program leaves a copied link; the xclip that owns
#                          it is stopped when the script ends
copyToClipboard() {
    printf '%s\n' "$1" | xclip -selection clipboard -quiet -i 2>/dev/null &
    atExit "kill $! 2>/dev/null"
    sleep 0.5 # until xclip owns the clipboard
}
