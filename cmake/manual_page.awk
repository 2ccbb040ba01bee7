# The manual page of one host from docs/karvex.1, which holds the text of both: lines between
#     .\" {posix          and   .\" }posix      are for Linux and the other POSIX hosts alone,
#     .\" {windows        and   .\" }windows    for Windows alone,
# and the rest for both, where the Windows page says "console" for "terminal", as Windows does.
# A Windows block's lines are roff comments in the source, each begun with `.\"W ` and the line
# as the Windows page holds it, so that the committed page is the POSIX page as man, mandoc,
# groff and lintian read it.
#
#     awk -v host=posix|windows [-v version=1.0.0] -f cmake/manual_page.awk docs/karvex.1
#
# writes the host's page on standard output: the other host's blocks left out, the markers
# dropped, the Windows lines without their prefix and, with a version, the header's fourth
# field "KARVEX" made "KARVEX <version>". A marker out of place, a Windows line without its
# prefix or an unknown host ends it with a message on standard error and exit status 1.
function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
    exit 1
}

BEGIN {
    if (host != "posix" && host != "windows") {
        print "manual_page.awk: host must be posix or windows, not '" host "'" > "/dev/stderr"
        failed = 1
        exit 1
    }
    block = ""
}

/^\.\\" [{}](posix|windows)[ \t]*$/ {
    mark = $2
    kind = substr(mark, 2)
    if (substr(mark, 1, 1) == "{") {
        if (block != "")
            fail("'" mark "' inside the " block " block begun at line " opened)
        block = kind
        opened = FNR
    } else {
        if (block != kind)
            fail("'" mark "' closes no " kind " block")
        block = ""
    }
    next
}

/^\.\\" [{}]/ {
    fail("unknown block marker: " $0)
}

block == "windows" {
    if ($0 !~ /^\.\\"W ./)
        fail("a line of a windows block without its '.\\\"W ' prefix")
    if (host == "windows")
        print substr($0, 6)
    next
}

block == "posix" {
    if (host == "posix")
        print
    next
}

FNR == 1 && version != "" {
    if (match($0, /^\.TH KARVEX 1 "[^"]*" "KARVEX"/))
        $0 = substr($0, 1, RLENGTH - 1) " " version "\"" substr($0, RLENGTH + 1)
}

host == "windows" {
    gsub(/terminals/, "consoles")
    gsub(/terminal/, "console")
}

{
    print
}

END {
    if (!failed && block != "")
        fail("the " block " block begun at line " opened " is not closed")
}
