# Debian's source packages, fetched with apt-get source through a private
# apt setup that lives in one folder of ours: a sources list that names
# only the main suite's sources (the machine's own lists usually have no
# source entries, and the security suite's sources are not served), with
# its own package lists and downloads. Nothing in the machine's apt
# configuration changes. Sourced by the scripts that build libraries from
# Debian's sources:
#
#   . scripts/lib/debian-sources.sh
#   debianSourcesIn DIR || exit 1        # once: the setup lives in DIR
#   debianSourcesUpdate                  # once: reads the suite's source index
#   debianSource PACKAGE FOLDER || exit 1
#   echo "$debianSourceVersion $debianSourceTree"
#
# debianSource keeps each version it fetched under FOLDER/PACKAGE/ and
# fetches a version only once. When the archive cannot be reached
# (debianSourcesUpdate failed) it takes the newest version fetched before,
# and says so. For anything else, debianApt runs apt's tools in the setup:
#   debianApt apt-cache showsrc PACKAGE
#
# The mirror is the machine's own: the first Debian entry of its apt
# sources (the sources list, then the files of sources.list.d in name
# order, one-line *.list and deb822 *.sources alike), so a local mirror or
# proxy is followed. An entry is Debian's when it is a deb or deb-src entry
# of a release suite (bookworm, stable, sid; not -updates, -security or
# -backports) with the main component, and it is signed by Debian's archive
# keyring or its address ends in /debian. Its signed-by and trusted options
# come along. debianSourcesIn says so and fails when there is none;
# VANTREL_DEBIAN_MIRROR (with VANTREL_DEBIAN_SUITE) names a mirror by hand.
#
# The keys are those of the debian-archive-keyring package: every script
# that sources this file has it in its package list.

# debianAptSourceFiles: sets debianSourceList and debianSourceParts to the
# machine's sources list and sources folder, as apt's configuration names them.
debianAptSourceFiles() {
    debianSourceList=""
    debianSourceParts=""
    eval "$(apt-config shell debianSourceList Dir::Etc::sourcelist/f debianSourceParts Dir::Etc::sourceparts/d 2>/dev/null)"
    debianSourceParts=${debianSourceParts%/}
}

# debianMirrorFromApt: prints "URI<tab>SUITE<tab>OPTIONS" for the first Debian
# entry of the files debianAptSourceFiles named, or nothing.
debianMirrorFromApt() {
    {
        [ -n "$debianSourceList" ] && [ -f "$debianSourceList" ] && echo "$debianSourceList"
        if [ -n "$debianSourceParts" ] && [ -d "$debianSourceParts" ]; then
            # apt reads both kinds of file of the folder in one name order,
            # and skips names with other characters than these.
            for f in "$debianSourceParts"/*.list "$debianSourceParts"/*.sources; do
                case ${f##*/} in *[!A-Za-z0-9_.-]*) continue ;; esac
                [ -f "$f" ] && echo "$f"
            done | LC_ALL=C sort
        fi
    } | while IFS= read -r file; do
        case $file in
            *.sources) awk -v form=deb822 "$debianSourcesAwk" "$file" ;;
            *) awk -v form=oneline "$debianSourcesAwk" "$file" ;;
        esac
    done | head -n 1
}

# Reads one sources file and prints its Debian entries, one a line.
debianSourcesAwk='
function debian(uri, suite, signedBy, components) {
    if (suite ~ /[-\/]/ || suite == "" || suite == "experimental" || suite == "rc-buggy")
        return 0
    if ((" " components " ") !~ / main /)
        return 0
    sub(/\/+$/, "", uri)
    return signedBy ~ /debian-archive/ || uri ~ /\/debian$/
}
function emit(types, uris, suites, components, signedBy, trusted,    nt, t, nu, u, ns, s, i, j, k, options, uri) {
    nt = split(types, t, " ")
    nu = split(uris, u, " ")
    ns = split(suites, s, " ")
    for (i = 1; i <= nt; i++) {
        if (t[i] != "deb" && t[i] != "deb-src")
            continue
        for (j = 1; j <= nu; j++)
            for (k = 1; k <= ns; k++)
                if (debian(u[j], s[k], signedBy, components)) {
                    options = ""
                    # A key given inline rather than as a file stays behind:
                    # the machine'"'"'s trusted keys answer for it instead.
                    if (signedBy ~ /^\//)
                        options = "signed-by=" signedBy
                    if (trusted != "")
                        options = options (options == "" ? "" : " ") "trusted=" trusted
                    uri = u[j]
                    sub(/\/+$/, "", uri)
                    print uri "\t" s[k] "\t" options
                }
    }
}
function flush() {
    if (tolower(field["enabled"]) != "no")
        emit(field["types"], field["uris"], field["suites"], field["components"],
             field["signed-by"], tolower(field["trusted"]))
    delete field
    key = ""
}
form == "oneline" {
    sub(/#.*/, "")
    if (NF < 3)
        next
    type = $1
    options = ""
    n = 2
    if ($2 ~ /^\[/) {
        # [ option=value ... ], spaces inside the brackets allowed.
        options = $2
        while (options !~ /\]$/ && n < NF) {
            n++
            options = options " " $n
        }
        gsub(/^\[ *| *\]$/, "", options)
        n++
    }
    signedBy = ""
    trusted = ""
    no = split(options, o, " ")
    for (i = 1; i <= no; i++) {
        if (o[i] ~ /^signed-by=/)
            signedBy = substr(o[i], 11)
        else if (o[i] ~ /^trusted=/)
            trusted = tolower(substr(o[i], 9))
    }
    uri = $(n)
    suite = $(n + 1)
    components = ""
    for (i = n + 2; i <= NF; i++)
        components = components " " $i
    emit(type, uri, suite, components, signedBy, trusted)
    next
}
form == "deb822" && /^#/ { next }
form == "deb822" && /^[ \t]*$/ { flush(); next }
form == "deb822" && /^[ \t]/ {
    # A continuation line: part of the field above (an inline key).
    if (key != "")
        field[key] = field[key] "\n" $0
    next
}
form == "deb822" {
    key = tolower($0)
    sub(/:.*/, "", key)
    value = $0
    sub(/^[^:]*:[ \t]*/, "", value)
    sub(/[ \t]+$/, "", value)
    field[key] = value
}
END {
    if (form == "deb822")
        flush()
}'

debianSourcesIn() {
    debianAptDir=$1
    if [ -n "$VANTREL_DEBIAN_MIRROR" ]; then
        debianMirror=$VANTREL_DEBIAN_MIRROR
        debianSuite=${VANTREL_DEBIAN_SUITE:-}
        debianOptions=""
        [ -n "$debianSuite" ] || {
            echo "debian-sources: VANTREL_DEBIAN_MIRROR is set; set VANTREL_DEBIAN_SUITE to its suite (such as bookworm) too" >&2
            return 1
        }
    else
        debianAptSourceFiles
        entry=$(debianMirrorFromApt)
        if [ -z "$entry" ]; then
            echo "debian-sources: this machine's apt sources ($debianSourceList, $debianSourceParts/) name no Debian mirror:" \
                "no deb or deb-src entry of a Debian release suite with its main component." \
                "Add one, or name one with VANTREL_DEBIAN_MIRROR=URI VANTREL_DEBIAN_SUITE=SUITE." >&2
            return 1
        fi
        debianMirror=$(printf '%s\n' "$entry" | cut -f 1)
        debianSuite=$(printf '%s\n' "$entry" | cut -f 2)
        debianOptions=$(printf '%s\n' "$entry" | cut -f 3)
    fi
    mkdir -p "$debianAptDir/lists/partial" "$debianAptDir/cache/archives/partial" "$debianAptDir/parts" || return 1
    echo "deb-src ${debianOptions:+[$debianOptions] }$debianMirror $debianSuite main" >"$debianAptDir/sources.list"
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

# debianSourcesUpdate: reads the source index of the suite. When the
# archive cannot be reached it fails, with apt's words in
# $debianAptDir/update.log, and debianSource works from what earlier runs
# fetched.
debianSourcesUpdate() {
    debianSourcesOnline=0
    # --error-on=any: a mirror that cannot be reached is a failure, not a warning.
    debianApt apt-get update --error-on=any >"$debianAptDir/update.log" 2>&1 || return 1
    debianSourcesOnline=1
}

# debianSource PACKAGE FOLDER: sets debianSourceVersion, and
# debianSourceTree to the source of that version, unpacked with Debian's
# patches (the folder holding debian/changelog). A version is fetched into
# FOLDER/PACKAGE/VERSION.part and renamed when whole, so that a fetch that
# was stopped half-way is never taken for one that was not.
debianSource() {
    debianSourceVersion=""
    debianSourceTree=""
    debianPackageDir=$2/$1
    mkdir -p "$debianPackageDir" || return 1
    if [ "${debianSourcesOnline:-0}" = 1 ]; then
        debianSourceVersion=$(debianApt apt-cache showsrc --only-source "$1" 2>/dev/null |
            sed -n 's/^Version: //p' | sort -V | tail -n 1)
        if [ -z "$debianSourceVersion" ]; then
            echo "debian-sources: the source package $1 is not in Debian's $debianSuite main suite at $debianMirror" >&2
            return 1
        fi
        debianVersionDir=$(echo "$debianSourceVersion" | tr ':' '_')
        if [ ! -f "$debianPackageDir/$debianVersionDir/version" ]; then
            rm -rf "$debianPackageDir/$debianVersionDir" "$debianPackageDir/$debianVersionDir.part"
            mkdir "$debianPackageDir/$debianVersionDir.part" || return 1
            if ! (cd "$debianPackageDir/$debianVersionDir.part" && debianApt apt-get source "$1=$debianSourceVersion") \
                    >"$debianPackageDir/fetch.log" 2>&1; then
                echo "debian-sources: cannot fetch the source package $1 $debianSourceVersion" \
                    "(see $debianPackageDir/fetch.log)" >&2
                return 1
            fi
            echo "$debianSourceVersion" >"$debianPackageDir/$debianVersionDir.part/version"
            mv "$debianPackageDir/$debianVersionDir.part" "$debianPackageDir/$debianVersionDir" || return 1
        fi
    else
        # Offline: the newest version a run before fetched whole.
        debianVersionDir=$(for debianDir in "$debianPackageDir"/*/; do
            [ -f "$debianDir/version" ] && basename "$debianDir"
        done | sort -V | tail -n 1)
        if [ -z "$debianVersionDir" ]; then
            echo "debian-sources: cannot reach Debian's archive at $debianMirror (see $debianAptDir/update.log)," \
                "and no source of $1 was fetched before" >&2
            return 1
        fi
        debianSourceVersion=$(cat "$debianPackageDir/$debianVersionDir/version")
        echo "debian-sources: Debian's archive cannot be reached; using $1 $debianSourceVersion fetched before" >&2
    fi
    for debianDir in "$debianPackageDir/$debianVersionDir"/*/; do
        if [ -f "$debianDir/debian/changelog" ]; then
            debianSourceTree=${debianDir%/}
            return 0
        fi
    done
    echo "debian-sources: no unpacked source of $1 in $debianPackageDir/$debianVersionDir" >&2
    return 1
}
