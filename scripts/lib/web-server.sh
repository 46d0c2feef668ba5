# A local web server for a folder, as the README serves the page (python's
# http.server), on a port the kernel picks: no port is chosen beforehand,
# so none can be taken in between.
# Usage: . scripts/lib/web-server.sh
#   startWebServer FOLDER LOG [SERVER.py]
#       sets webServer (its process) and webUrl (http://127.0.0.1:PORT/),
#       or says why not and returns 1 within 10 s. LOG gets what the
#       server prints. SERVER.py, run as "python3 SERVER.py FOLDER", stands
#       in for http.server (bench/serve_counted.py counts what it sends);
#       it must announce its port with http.server's own first line.
#   startVantrelServer FOLDER LOG PROGRAM
#       the same with vantrel-server (PROGRAM) serving FOLDER; LOG gets
#       its first line and, through --access-log, one line per answer in
#       serve_counted.py's form ("METHOD PATH STATUS BYTES").
#   kill "$webServer" when done.
startWebServer() {
    if [ -n "$3" ]; then
        python3 -u "$3" "$1" >"$2" 2>&1 &
    else
        python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" >"$2" 2>&1 &
    fi
    webServer=$!
    waitForWebServer "$1" "$2" 's/^Serving HTTP on .* port \([0-9]*\) .*/\1/p'
}

startVantrelServer() {
    "$3" --listen 127.0.0.1 --port 0 --web "$1" --access-log >"$2" 2>&1 &
    webServer=$!
    waitForWebServer "$1" "$2" 's|^vantrel-server: listening on http://[^/]*:\([0-9]*\)/$|\1|p'
}

# Waits for the port in the server's LOG (read by the sed script), 10 s at
# most; sets webUrl.
waitForWebServer() {
    tries=0
    while :; do
        port=$(sed -n "$3" "$2")
        [ -n "$port" ] && break
        kill -0 "$webServer" 2>/dev/null || { echo "the web server for $1 ended: $(cat "$2")" >&2; return 1; }
        tries=$((tries + 1))
        [ $tries -lt 100 ] || { echo "the web server for $1 did not say its port within 10 s" >&2; return 1; }
        sleep 0.1
    done
    webUrl=http://127.0.0.1:$port/
}
