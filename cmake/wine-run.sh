#!/bin/sh
# wine-run.sh WINESERVER WINE PROGRAM [ARGUMENT...]: runs a Windows program
# under Wine, with the prefix's wineserver kept up for a minute after its
# last program ends. Without that every test program would start a server
# and Wine's services anew (seconds each), and now and then meet a server
# on its way out.
server=$1
wine=$2
shift 2
if "$server" -p60 >/dev/null 2>&1; then
    # A new server. Wine's services start with the first program and stay
    # as long as the server: started here, they keep no pipe of a caller
    # open (which would keep it waiting for the end of their output).
    "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1
fi
exec "$wine" "$@"
