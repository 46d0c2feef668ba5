# The game's version, read from the one place that states it: the
# project() line of the top-level CMakeLists.txt.
# Usage, from the project folder: . scripts/lib/version.sh; then
#   version=$(vantrelVersion) || exit 1
vantrelVersion() {
    v=$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    [ -n "$v" ] || { echo "no version on the project() line of CMakeLists.txt" >&2; return 1; }
    echo "$v"
}
