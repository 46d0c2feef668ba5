# What a room server's room file (its --data, SQLite) says of the one room
# in it, for the tests that play online:
#   movesBy FILE SEAT     the moves the person of SEAT made (not the computer)
#   roomMatch FILE        its match's number, phase and seated people:
#                         "1 playing 3", "1 over 2"...
movesBy() {
    python3 -c 'import sqlite3, sys
n = 0
for (e,) in sqlite3.connect(sys.argv[1]).execute("select entry from moves"):
    f = e.split()
    n += len(f) == 7 and f[0] == "move" and f[1] == sys.argv[2] and f[6] == "0"
print(n)' "$1" "$2" 2>/dev/null || echo 0
}

roomMatch() {
    python3 -c 'import sqlite3, sys
for (m, p, s) in sqlite3.connect(sys.argv[1]).execute("select match, phase, seats from rooms"):
    print(m, ("lobby", "playing", "over")[p], sum(t != "-" for t in s.split()[::2]))' "$1" 2>/dev/null || echo "0 none 0"
}
