#!/usr/bin/python3
"""The time stamps inside a release archive, in seconds since 1970 (UTC), each once, one per
line: a Debian package's ar members and the members of its two tarballs, or a zip's members (a
zip keeps local times to the even second, an odd one rounded up; the packers run in UTC).

archive-times.py FILE"""

import calendar
import io
import sys
import tarfile
import zipfile


def deb_times(path):
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(b"!<arch>\n"):
        sys.exit(f"{path} is not a Debian package")
    offset = 8
    while offset < len(data):
        header = data[offset:offset + 60]
        name = header[:16].decode().strip()
        size = int(header[48:58])
        yield int(header[16:28])
        if name.startswith(("control.tar", "data.tar")):
            body = data[offset + 60:offset + 60 + size]
            with tarfile.open(fileobj=io.BytesIO(body), mode="r:*") as archive:
                yield from (member.mtime for member in archive)
        offset += 60 + size + size % 2


def zip_times(path):
    with zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            yield calendar.timegm(info.date_time + (0, 0, 0))


def main():
    path = sys.argv[1]
    times = zip_times(path) if zipfile.is_zipfile(path) else deb_times(path)
    for time in sorted(set(times)):
        print(time)


if __name__ == "__main__":
    main()
