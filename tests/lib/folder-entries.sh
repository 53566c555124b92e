# shellcheck shell=bash
# Counts a folder's entries without reading ls's output, which is made for people and
# mangles odd names. Source it.

# entries FOLDER [PATTERN]: how many entries of FOLDER match PATTERN, a shell pattern
# (by default those ls lists: every one whose name does not start with a dot); 0 when
# the folder is not there.
entries() {
    find "$1" -mindepth 1 -maxdepth 1 -name "${2:-[!.]*}" -printf . 2>/dev/null | wc -c
}
