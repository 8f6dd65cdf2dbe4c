#!/usr/bin/env bash
# The functions a start runs (src/app/startup-order.txt) sit side by side in the program, so a
# start maps a few hundred kilobytes of its code: most of the listed functions are found, and the
# span from the first to the last of them is not much more than their own size.
#
#   startup_order.sh ZHITU ORDER_FILE
set -euo pipefail
nm -t d -S --defined-only "$1" | awk -v list="$2" '
    BEGIN { while ((getline name < list) > 0) wanted[name] = 1 }
    NF == 4 && $3 ~ /^[tTwW]$/ && ($4 in wanted) && !($4 in seen) {
        seen[$4] = 1; found++; size += $2
        if (low == "" || $1 + 0 < low) low = $1 + 0
        if ($1 + $2 > high) high = $1 + $2
    }
    END {
        listed = length(wanted)
        printf "%d of %d listed functions, %d bytes, spread over %d bytes\n", found, listed, size, high - low
        if (found < listed * 0.8) { print "most listed functions are missing from the program"; exit 1 }
        if (high - low > 2 * size + 65536) { print "the listed functions are not side by side"; exit 1 }
    }'
