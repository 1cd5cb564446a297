"""Reads a Windows program's resources and imports back: the version block, the
manifest asking for asInvoker, the icon where one is expected, and imports from
Windows' own DLLs only. Usage: check_exe.py VERSION EXE [--icon]   (Debian's pefile)"""
import sys

import pefile

# What a Windows installation always has: no runtime DLL of a compiler may be needed.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "msvcrt.dll",
               "advapi32.dll", "shell32.dll", "ole32.dll", "comctl32.dll"}


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def main():
    version, path = sys.argv[1], sys.argv[2]
    name = path.rsplit("/", 1)[-1]
    pe = pefile.PE(path)

    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    for key, want in [("FileVersion", version), ("ProductVersion", version),
                      ("OriginalFilename", name), ("ProductName", "knitbox and rostrix")]:
        if strings.get(key) != want:
            fail(f"{name}: {key} is {strings.get(key)!r}, not {want!r}")
    if not strings.get("FileDescription"):
        fail(f"{name}: no FileDescription")

    kinds = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        kinds[entry.id] = entry
    manifest = kinds.get(pefile.RESOURCE_TYPE["RT_MANIFEST"])
    if not manifest:
        fail(f"{name}: no manifest")
    data = manifest.directory.entries[0].directory.entries[0].data.struct
    text = pe.get_data(data.OffsetToData, data.Size).decode()
    if 'level="asInvoker"' not in text:
        fail(f"{name}: the manifest does not ask for asInvoker")
    for os_id in ("35138b9a-5d96-4fbd-8e2d-a2440225f93a",   # Windows 7
                  "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"):  # Windows 10 and 11
        if os_id not in text:
            fail(f"{name}: the manifest does not name {os_id} as supported")
    if "<dpiAware" not in text:
        fail(f"{name}: the manifest does not declare the program dpi-aware")
    # Shipped stripped: no symbols, no debugging sections. A long section name is
    # stored as /OFFSET into the string table that follows the symbols.
    header = pe.FILE_HEADER
    strings_at = header.PointerToSymbolTable + 18 * header.NumberOfSymbols

    def section_name(section):
        short = section.Name.rstrip(b"\0")
        if not short.startswith(b"/") or not header.PointerToSymbolTable:
            return short
        start = strings_at + int(short[1:])
        return pe.__data__[start:pe.__data__.find(b"\0", start)]

    if header.NumberOfSymbols or any(section_name(s).startswith(b".debug") for s in pe.sections):
        fail(f"{name}: not stripped")
    has_icon = pefile.RESOURCE_TYPE["RT_GROUP_ICON"] in kinds
    if has_icon != ("--icon" in sys.argv):
        fail(f"{name}: icon {'present' if has_icon else 'missing'}")
    if has_icon:
        # The icon directory: a 6-byte header, then 14 bytes per image, whose first
        # byte is the width (0 for 256 pixels). Explorer's large views want 256.
        group = kinds[pefile.RESOURCE_TYPE["RT_GROUP_ICON"]]
        data = group.directory.entries[0].directory.entries[0].data.struct
        directory = pe.get_data(data.OffsetToData, data.Size)
        widths = {directory[6 + 14 * i] or 256 for i in range(directory[4])}
        if not {16, 32, 48, 256} <= widths:
            fail(f"{name}: the icon has the sizes {sorted(widths)}")

    imports = {e.dll.decode().lower() for e in pe.DIRECTORY_ENTRY_IMPORT}
    if not imports <= SYSTEM_DLLS:
        fail(f"{name}: imports {sorted(imports - SYSTEM_DLLS)}")
    print(f"ok: {name} {version}, stripped, manifest asInvoker dpi-aware"
          f"{', icon' if has_icon else ''}, "
          f"imports {', '.join(sorted(imports))}")


main()
