"""Reads what the installer's tests check in a Windows shortcut (.lnk): the target's path and
the values of its property store, following the published Shell Link format (MS-SHLLINK) and
its serialized property storage (MS-PROPSTORE)."""
import struct
import uuid

HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
STRING_FLAGS = (0x4, 0x8, 0x10, 0x20, 0x40)  # name, relative path, working dir, arguments, icon
PROPERTY_STORE_BLOCK = 0xA0000009
STORAGE_VERSION = 0x53505331
NAMED_PROPERTIES = uuid.UUID("d5cdd505-2e9c-101b-9397-08002b2cf9ae")
VT_LPWSTR = 0x1F
# System.AppUserModel.ID
APP_USER_MODEL_ID = (uuid.UUID("9f4c2855-9f79-4b39-a8d0-e1d42de1d5f3"), 5)
TOAST_ACTIVATOR_CLSID = (uuid.UUID("9f4c2855-9f79-4b39-a8d0-e1d42de1d5f3"), 26)
VT_CLSID = 0x48


class ShellLink:
    def __init__(self, data):
        if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
            raise ValueError("not a shell link")
        flags = struct.unpack_from("<I", data, 0x14)[0]
        at = 0x4C
        if flags & HAS_ID_LIST:
            at += 2 + struct.unpack_from("<H", data, at)[0]
        self.target = None
        if flags & HAS_LINK_INFO:
            self.target = _local_path(data, at)
            at += struct.unpack_from("<I", data, at)[0]
        self.strings = []
        for flag in STRING_FLAGS:
            if flags & flag:
                count = struct.unpack_from("<H", data, at)[0]
                size = count * 2 if flags & IS_UNICODE else count
                raw = data[at + 2:at + 2 + size]
                text = raw.decode("utf-16-le" if flags & IS_UNICODE else "cp1252")
                # Some writers count a terminating null that the format does not have.
                self.strings.append(text.rstrip("\0"))
                at += 2 + size
            else:
                self.strings.append(None)
        self.properties = {}
        while at + 8 <= len(data):
            size, signature = struct.unpack_from("<II", data, at)
            if size < 4:
                break
            if signature == PROPERTY_STORE_BLOCK:
                self.properties.update(_property_storage(data[at + 8:at + size]))
            at += size
        self.has_property_store = bool(self.properties)

    @property
    def working_dir(self):
        return self.strings[2]

    @property
    def icon_location(self):
        return self.strings[4]


def _local_path(data, at):
    header_size, flags, _volume, base_offset = struct.unpack_from("<4I", data, at + 4)
    suffix_offset = struct.unpack_from("<I", data, at + 24)[0]
    if not flags & 0x1:
        return None
    if header_size >= 0x24:  # Unicode forms of both paths follow the header
        base_offset, suffix_offset = struct.unpack_from("<II", data, at + 28)
        return _zstring(data, at + base_offset, 2) + _zstring(data, at + suffix_offset, 2)
    return _zstring(data, at + base_offset, 1) + _zstring(data, at + suffix_offset, 1)


def _zstring(data, at, width):
    end = at
    while data[end:end + width] != b"\0" * width:
        end += width
    return data[at:end].decode("utf-16-le" if width == 2 else "cp1252")


def _property_storage(block):
    values, at = {}, 0
    while at + 4 <= len(block):
        storage_size = struct.unpack_from("<I", block, at)[0]
        if storage_size == 0:
            break
        version = struct.unpack_from("<I", block, at + 4)[0]
        if version != STORAGE_VERSION:
            raise ValueError("unknown property storage version %#x" % version)
        format_id = uuid.UUID(bytes_le=bytes(block[at + 8:at + 24]))
        value_at, end = at + 24, at + storage_size
        while value_at + 4 <= end and format_id != NAMED_PROPERTIES:
            value_size = struct.unpack_from("<I", block, value_at)[0]
            if value_size == 0:
                break
            property_id = struct.unpack_from("<I", block, value_at + 4)[0]
            kind = struct.unpack_from("<H", block, value_at + 9)[0]
            if kind == VT_LPWSTR:
                length = struct.unpack_from("<I", block, value_at + 13)[0]
                text = block[value_at + 17:value_at + 17 + 2 * length].decode("utf-16-le")
                values[(format_id, property_id)] = text.rstrip("\0")
            elif kind == VT_CLSID:
                values[(format_id, property_id)] = uuid.UUID(
                    bytes_le=bytes(block[value_at + 13:value_at + 29]))
            value_at += value_size
        at = end
    return values


def read(path):
    with open(path, "rb") as file:
        return ShellLink(file.read())
