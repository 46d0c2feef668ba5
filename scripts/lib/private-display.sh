# The tests that type keys, move the pointer or click (xdotool, the
# window probe, the monkey) do so only on the private X server that
# scripts/with-display.sh starts for them: on the person's own display the
# keys and clicks would go to whatever window has the focus. with-display.sh
# exports VANTREL_PRIVATE_DISPLAY, the display it runs its command on (a
# display chosen on purpose with VANTREL_TEST_DISPLAY counts as well).
# Sourced:
#
#   . scripts/lib/private-display.sh
#   requirePrivateDisplay NAME   # exits with status 2 and a line starting
#                                # with NAME unless DISPLAY is that display
requirePrivateDisplay() {
    if [ -z "${VANTREL_PRIVATE_DISPLAY:-}" ] || [ "${DISPLAY:-}" != "$VANTREL_PRIVATE_DISPLAY" ]; then
        echo "$1: refusing to send keys and clicks to DISPLAY '${DISPLAY:-}', which may be your own desktop;" \
            "run it through scripts/with-display.sh, which starts a private X server" >&2
        exit 2
    fi
}
