#!/usr/bin/python3
"""The Windows executable as Windows reads it, from the file itself: its version information,
its two icons of four sizes each, the manifest's execution level, the GUI subsystem, imports
of Windows' own DLLs only (a DLL that Windows does not ship would have to lie beside it), and no
time stamp in its header (the same sources give the same file). With --installer, the same of
the installer (scripts/package-windows), which has one icon and describes itself as the setup.

check-executable.py [--installer] FILE"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

# The system DLLs the framework and the C++ runtime may use; each ships with every Windows.
WINDOWS_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "version.dll", "wininet.dll", "winmm.dll", "ws2_32.dll", "wsock32.dll",
}

EXPECTED_STRINGS = {
    "CompanyName": "Brannic",
    "FileDescription": "VantorelSWUpdater",
    "ProductName": "VantorelSWUpdater",
    "FileVersion": "1.0.0",
    "ProductVersion": "1.0.0",
}

INSTALLER = sys.argv[1:2] == ["--installer"]
if INSTALLER:
    EXPECTED_STRINGS["FileDescription"] += " Setup"
ICON_GROUPS = 1 if INSTALLER else 2

failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)


def resources_of_type(pe, type_id):
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for entry in directory.entries if directory else []:
        if entry.id == type_id:
            return entry.directory.entries
    return []


def resource_data(pe, name_entry):
    language = name_entry.directory.entries[0]
    return pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)


def check_version(pe):
    version_blocks = resources_of_type(pe, pefile.RESOURCE_TYPE["RT_VERSION"])
    expect(len(version_blocks) == 1, f"{len(version_blocks)} version resources instead of 1")

    strings = {}
    for file_info in getattr(pe, "FileInfo", []):
        for info in file_info:
            for table in getattr(info, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    for key, value in EXPECTED_STRINGS.items():
        expect(strings.get(key) == value, f"{key} is {strings.get(key)!r}, not {value!r}")

    file_version = None
    if hasattr(pe, "VS_FIXEDFILEINFO"):
        fixed = pe.VS_FIXEDFILEINFO[0]
        file_version = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                        fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)
    expect(file_version == (1, 0, 0, 0), f"FILEVERSION is {file_version}")
    return strings, file_version


def check_icons(pe):
    groups = resources_of_type(pe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
    expect(len(groups) == ICON_GROUPS, f"{len(groups)} icon groups instead of {ICON_GROUPS}")
    sizes_of_groups = []
    for group in groups:
        data = resource_data(pe, group)
        _, _, count = struct.unpack_from("<HHH", data, 0)
        # Each GRPICONDIRENTRY is 14 bytes; a width of 0 means 256 pixels.
        sizes = sorted((struct.unpack_from("<B", data, 6 + 14 * i)[0] or 256) for i in range(count))
        expect(sizes == [16, 32, 48, 256], f"an icon group holds the sizes {sizes}")
        sizes_of_groups.append(sizes)
    return sizes_of_groups


def check_manifest(pe):
    manifests = resources_of_type(pe, pefile.RESOURCE_TYPE["RT_MANIFEST"])
    expect(len(manifests) == 1, f"{len(manifests)} manifests instead of 1")
    if not manifests:
        return None
    root = ElementTree.fromstring(resource_data(pe, manifests[0]))
    levels = [e.attrib.get("level") for e in root.iter() if e.tag.endswith("requestedExecutionLevel")]
    expect(levels == ["asInvoker"], f"execution levels {levels}")
    return levels


def check_subsystem_and_imports(pe):
    subsystem = pe.OPTIONAL_HEADER.Subsystem
    expect(subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
           f"subsystem {subsystem} instead of the GUI subsystem (2): a console window would open")
    imports = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    foreign = [dll for dll in imports if dll not in WINDOWS_DLLS]
    expect(not foreign, f"imports DLLs that Windows does not ship: {foreign}")
    return imports


def check_time_stamp(pe):
    # The installer's header is the one of Debian's NSIS stub, the same for every build.
    stamp = pe.FILE_HEADER.TimeDateStamp
    expect(INSTALLER or stamp == 0, f"the header's time stamp is {stamp}, not 0")


def main():
    pe = pefile.PE(sys.argv[-1])
    pe.parse_data_directories()
    check_time_stamp(pe)
    strings, file_version = check_version(pe)
    icon_sizes = check_icons(pe)
    levels = check_manifest(pe)
    imports = check_subsystem_and_imports(pe)

    if failures:
        for failure in failures:
            print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)

    print(f"PASS: {strings['CompanyName']} / {strings['ProductName']} {strings['FileVersion']}, "
          f"FILEVERSION {','.join(map(str, file_version))}; icons {icon_sizes}; manifest {levels[0]}; "
          f"GUI subsystem; imports {len(imports)} Windows DLLs: {' '.join(imports)}; "
          f"header time stamp {pe.FILE_HEADER.TimeDateStamp}")


if __name__ == "__main__":
    main()
