# Ends the test with a message.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files that an installation holds, relative to its prefix, one a line and sorted; sourced by
# the installation and package tests. Usage: installed_files APP_ID
installed_files() {
    local id=$1
    local size
    {
        echo bin/metronome
        echo "share/applications/$id.desktop"
        echo share/doc/metronome/LICENSE
        echo share/doc/metronome/README.md
        echo share/doc/metronome/docs/screenshot.png
        for size in 16 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
        done
        echo share/man/man1/metronome.1
        echo share/metronome/metronome-help.html
        echo "share/metainfo/$id.metainfo.xml"
    } | LC_ALL=C sort
}

# The files of the Windows zip, relative to the folder it unpacks into.
# Usage: zip_files
zip_files() {
    printf '%s\n' LICENSE.txt README.md README.txt docs/screenshot.png metronome-help.html metronome.exe | LC_ALL=C sort
}

# Runs the three validators on an installed tree and prints what they say; fails when any of them
# finds anything (the metadata validator with --strict fails on every issue above pedantic).
# Usage: validate_installation PREFIX APP_ID
validate_installation() {
    local prefix=$1 id=$2
    local out status=0
    echo "desktop-file-validate $prefix/share/applications/$id.desktop"
    out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || status=1
    [ -z "$out" ] || { echo "$out"; status=1; }

    echo "appstreamcli validate --no-net --strict $prefix/share/metainfo/$id.metainfo.xml"
    appstreamcli validate --no-net --strict --no-color "$prefix/share/metainfo/$id.metainfo.xml" || status=1
    # The tree as a whole: the desktop entry that the metadata names as its launchable is there.
    echo "appstreamcli validate-tree --no-net --strict $prefix"
    appstreamcli validate-tree --no-net --strict --no-color "$prefix" || status=1

    # man's own check, as Debian's package checker runs it: every warning of the formatter shows.
    echo "man --warnings -l $prefix/share/man/man1/metronome.1"
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$prefix/share/man/man1/metronome.1" 2>&1 >/dev/null) || status=1
    [ -z "$out" ] || { echo "$out"; status=1; }
    return $status
}
