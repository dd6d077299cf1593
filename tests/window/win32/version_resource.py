#!/usr/bin/env python3
"""What a .exe's version resource says, read from its bytes on Linux:

    wrestool -x --raw --type=16 tarvelo.exe | version_resource.py

prints FILEVERSION and PRODUCTVERSION as Windows (and Windows Installer)
read them, from the fixed part, the LANGUAGE of the first translation, and
then each StringFileInfo value, a line each: NAME VALUE.
"""
import struct
import sys

FIXED_SIGNATURE = 0xFEEF04BD


def align(offset):
    return (offset + 3) & ~3


def node(data, offset):
    """One entry of the tree (key, value, children) and where the next starts."""
    if offset + 6 > len(data):
        sys.exit(f"version_resource: the resource ends at {offset:#x}")
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    if length < 6 or offset + length > len(data):
        sys.exit(f"version_resource: a broken entry at {offset:#x}")
    end = offset + length
    key_end = offset + 6
    while key_end < end and data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    start = align(key_end + 2)
    # A text's length counts characters, with its NUL; a binary's, bytes.
    size = value_length * 2 if is_text else value_length
    value = data[start:min(start + size, end)]
    children = []
    child = align(start + size)
    while child < end:
        entry, child = node(data, child)
        children.append(entry)
    return (key, value, children), align(end)


def version(most, least):
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


def main():
    data = sys.stdin.buffer.read()
    (key, fixed, children), _ = node(data, 0)
    if key != "VS_VERSION_INFO" or len(fixed) < 24:
        sys.exit("version_resource: no VS_VERSION_INFO")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != FIXED_SIGNATURE:
        sys.exit("version_resource: no fixed file information")
    print("FILEVERSION", version(file_ms, file_ls))
    print("PRODUCTVERSION", version(product_ms, product_ls))
    for name, _, tables in children:
        for table_key, table_value, entries in tables:
            if name == "VarFileInfo" and table_key == "Translation" and len(table_value) >= 4:
                language, _ = struct.unpack_from("<HH", table_value)
                print("LANGUAGE", language)
            elif name == "StringFileInfo":
                for entry_key, text, _ in entries:
                    print(entry_key, text.decode("utf-16-le").split("\0")[0])


if __name__ == "__main__":
    main()
