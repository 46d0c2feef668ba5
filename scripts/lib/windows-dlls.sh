# Shell functions about the DLLs a Windows program imports, read from its
# import table with mingw's objdump. Sourced by build-windows.sh and
# check-windows.sh.

# peImports FILE: the DLL names FILE imports, one a line, in lower case.
peImports() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: *//p' | tr 'A-Z' 'a-z' | tr -d '\r'
}

# windowsOwnDll NAME: true when NAME (lower case) comes with every Windows
# that the game runs on, so it must not be shipped.
windowsOwnDll() {
    case $1 in
        kernel32.dll | user32.dll | gdi32.dll | winmm.dll | advapi32.dll | shell32.dll | ole32.dll | \
            imm32.dll | version.dll | msvcrt.dll | opengl32.dll | glu32.dll | winhttp.dll | api-ms-win-*.dll)
            return 0 ;;
    esac
    return 1
}
