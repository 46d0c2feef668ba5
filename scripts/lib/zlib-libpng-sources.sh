# The zlib and libpng sources that the builds for other machines compile
# into the game (cmake/zlib_libpng.cmake): Debian's source packages zlib
# and libpng1.6, fetched once per version through our private apt setup
# (debian-sources.sh). Sourced by build-windows.sh, build-web.sh and
# fuzz.sh:
#
#   . scripts/lib/debian-sources.sh
#   . scripts/lib/zlib-libpng-sources.sh
#   zlibLibpngSources FOLDER || exit 1   # FOLDER keeps the apt setup and the sources
#   cmake ... "-DVANTREL_ZLIB_SOURCE=$zlibSource" "-DVANTREL_LIBPNG_SOURCE=$libpngSource"
#
# It also sets zlibVersion and libpngVersion (Debian's versions), for the
# licence texts. Each caller has debian-archive-keyring in its package
# list.

zlibLibpngSources() {
    debianSourcesIn "$1/apt" || return 1
    debianSourcesUpdate ||
        echo "zlib-libpng-sources: cannot read Debian's source index from $debianMirror (see $debianAptDir/update.log)" >&2
    debianSource zlib "$1" || return 1
    zlibSource=$debianSourceTree
    zlibVersion=$debianSourceVersion
    debianSource libpng1.6 "$1" || return 1
    libpngSource=$debianSourceTree
    libpngVersion=$debianSourceVersion
}
