# Debian's source packages, fetched with apt-get source through a private
# apt setup that lives in one folder of ours: a sources list that names
# only the main suite's sources (the machine's own lists have no source
# entries, and the security suite's sources are not served), with its own
# package lists and downloads. Nothing in the machine's apt configuration
# changes. Sourced by the scripts that build libraries from Debian's
# sources:
#
#   . scripts/debian-sources.sh
#   debianSourcesIn DIR                  # once: the setup lives in DIR
#   debianApt apt-get update
#   debianApt apt-cache showsrc PACKAGE
#   (cd FOLDER && debianApt apt-get source PACKAGE)
debianMirror=${VANTREL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
debianSuite=bookworm

debianSourcesIn() {
    debianAptDir=$1
    mkdir -p "$debianAptDir/lists/partial" "$debianAptDir/cache/archives/partial" "$debianAptDir/parts"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $debianMirror $debianSuite main" \
        >"$debianAptDir/sources.list"
}

debianApt() {
    tool=$1
    shift
    # As root apt drops to its _apt user for downloads, which may not write
    # into our folders; the files come over apt's own signed index anyway.
    sandbox=""
    [ "$(id -u)" -eq 0 ] && sandbox="-o APT::Sandbox::User=root"
    "$tool" -q -o Dir::Etc::SourceList="$debianAptDir/sources.list" \
        -o Dir::Etc::SourceParts="$debianAptDir/parts" \
        -o Dir::State::Lists="$debianAptDir/lists" -o Dir::Cache="$debianAptDir/cache" \
        $sandbox "$@"
}
