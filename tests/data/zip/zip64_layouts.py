#!/usr/bin/env python3
"""Zip64 layouts of a song that other writers make, laid out again from a
song zip's entries: `zip64_layouts.py SONG.zip FOLDER [ZIP_FZ_SONG.zip]`.

fields-NN.zip (24): every record keeps some of its values in a zip64 field
followed by another extra field (UT or NTFS times, Unix ids: the order
Python's zipfile, Java and Go write), the local headers with or without a
zip64 field of their own.
prefixed-N.zip (6): zip64 songs (one with a zip64 end record, one whose
records also keep their offsets in zip64 fields) with bytes before them,
their offsets left as they were (`cat stub song.zip`) or counted from the
file's start (as Python's zipfile writes after a stub), and the zip
program's `-fz` song, when given, after a short stub and after one of
64 KiB (which `zip -A` cannot mend in a zip64 archive).
Each file is checked by Python's own reader before it is written."""
import io
import struct
import sys
import zipfile

UT = struct.pack('<HHBI', 0x5455, 5, 1, 0x60000000)
NTFS = struct.pack('<HHIHH3Q', 0x000A, 32, 0, 1, 24, 1 << 56, 1 << 56, 1 << 56)
UNIX = struct.pack('<HHBBIBI', 0x7875, 11, 1, 4, 1000, 4, 1000)
PREFIX = b'#!/bin/sh\nexit 0\n' + bytes(range(256)) * 4


def entries_of(path):
    data = open(path, 'rb').read()
    found = []
    with zipfile.ZipFile(path) as song:
        for info in song.infolist():
            at = info.header_offset
            name_size, extra_size = struct.unpack('<HH', data[at + 26:at + 30])
            start = at + 30 + name_size + extra_size
            found.append((info, data[start:start + info.compress_size]))
    return found


def build(entries, deferred=(), follow=b'', local64=False, zip64_end=False, prefix=b'', counted_from_file=False):
    out = bytearray(prefix)
    base = 0 if counted_from_file else len(prefix)
    offsets = []
    for info, stored in entries:
        offsets.append(len(out) - base)
        name = info.filename.encode()
        extra = (struct.pack('<HHQQ', 1, 16, info.file_size, len(stored)) if local64 else b'') + follow
        sizes = (0xFFFFFFFF, 0xFFFFFFFF) if local64 else (len(stored), info.file_size)
        date = (info.date_time[0] - 1980) << 25 | info.date_time[1] << 21 | info.date_time[2] << 16 | \
            info.date_time[3] << 11 | info.date_time[4] << 5 | info.date_time[5] // 2
        out += struct.pack('<IHHHIIIIHH', 0x04034B50, 45, 0, info.compress_type, date, info.CRC, *sizes,
                           len(name), len(extra)) + name + extra + stored
    directory = len(out) - base
    for (info, stored), offset in zip(entries, offsets):
        name = info.filename.encode()
        values = {'size': info.file_size, 'stored': len(stored), 'offset': offset}
        kept = [values[field] for field in ('size', 'stored', 'offset') if field in deferred]
        zip64 = struct.pack('<HH', 1, 8 * len(kept)) + b''.join(struct.pack('<Q', v) for v in kept)
        extra = zip64 + follow
        shown = {field: 0xFFFFFFFF if field in deferred else value for field, value in values.items()}
        date = (info.date_time[0] - 1980) << 25 | info.date_time[1] << 21 | info.date_time[2] << 16 | \
            info.date_time[3] << 11 | info.date_time[4] << 5 | info.date_time[5] // 2
        out += struct.pack('<IHHHHIIIIHHHHHII', 0x02014B50, 45, 45, 0, info.compress_type, date, info.CRC,
                           shown['stored'], shown['size'], len(name), len(extra), 0, 0, 0, 0,
                           shown['offset']) + name + extra
    size = len(out) - base - directory
    count = len(entries)
    if zip64_end:
        end64 = len(out) - base
        out += struct.pack('<IQHHIIQQQQ', 0x06064B50, 44, 45, 45, 0, 0, count, count, size, directory)
        out += struct.pack('<IIQI', 0x07064B50, 0, end64, 1)
        out += struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    else:
        out += struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, count, count, size, directory, 0)
    return bytes(out)


def checked(path, data, song):
    with zipfile.ZipFile(io.BytesIO(data)) as made:
        assert made.testzip() is None, path
        assert [i.filename for i in made.infolist()] == [i.filename for i, _ in song], path
    open(path, 'wb').write(data)


def main():
    song = entries_of(sys.argv[1])
    folder = sys.argv[2]
    n = 0
    for deferred in (('size',), ('stored',), ('offset',), ('size', 'stored', 'offset')):
        for follow in (UT, NTFS, UNIX):
            for local64 in (False, True):
                n += 1
                checked('%s/fields-%02d.zip' % (folder, n), build(song, deferred, follow, local64), song)
    bases = [lambda **k: build(song, zip64_end=True, **k),
             lambda **k: build(song, ('offset',), UT, True, True, **k)]
    n = 0
    for make in bases:
        for counted in (False, True):
            n += 1
            checked('%s/prefixed-%d.zip' % (folder, n), make(prefix=PREFIX, counted_from_file=counted), song)
    if len(sys.argv) > 3:
        forced = open(sys.argv[3], 'rb').read()
        for stub in (PREFIX, PREFIX * 64):
            n += 1
            checked('%s/prefixed-%d.zip' % (folder, n), stub + forced, song)


main()
