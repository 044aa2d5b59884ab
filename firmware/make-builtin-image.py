#!/usr/bin/env python3
# Writes the built-in Tessarin image (tessarin-1.3.02-r376.syx) byte for byte reproducibly.
#
# Form: a 9-byte start message, 1029 data messages of 160 bytes and a 9-byte end message.
# Each data message carries 132 bytes in the pedal's 7-bit packing: the block number and the
# block count (most significant byte first), then 128 firmware bytes. The firmware bytes are a
# fixed pseudo-random sequence: this updater never interprets them.
#
# Usage: make-builtin-image.py [output path]
import sys
from pathlib import Path

# A three-byte manufacturer ID in the 0x00 group that belongs to no known maker.
MANUFACTURER_ID = bytes([0x00, 0x6D, 0x3B])
HEADER = MANUFACTURER_ID + bytes([0x00, 0x7B])
BLOCK_COUNT = 1029
FIRMWARE_BYTES_PER_BLOCK = 128


def pack7(payload: bytes) -> bytes:
    """Groups of up to seven bytes, each led by a byte with their top bits (bit 6 = first)."""
    out = bytearray()
    for start in range(0, len(payload), 7):
        group = payload[start:start + 7]
        top = 0
        for i, b in enumerate(group):
            if b & 0x80:
                top |= 1 << (6 - i)
        out.append(top)
        out.extend(b & 0x7F for b in group)
    return bytes(out)


def firmware_bytes(count: int) -> bytes:
    # xorshift32 with a fixed seed: deterministic and covers every byte value.
    state = 0x2545F491
    out = bytearray()
    for _ in range(count):
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        out.append(state & 0xFF)
    return bytes(out)


def build_image() -> bytes:
    firmware = firmware_bytes(BLOCK_COUNT * FIRMWARE_BYTES_PER_BLOCK)
    image = bytearray(b"\xF0" + HEADER + bytes([0x51, 0x01]) + b"\xF7")
    for block in range(BLOCK_COUNT):
        chunk = firmware[block * FIRMWARE_BYTES_PER_BLOCK:(block + 1) * FIRMWARE_BYTES_PER_BLOCK]
        payload = block.to_bytes(2, "big") + BLOCK_COUNT.to_bytes(2, "big") + chunk
        packed = pack7(payload)
        assert len(packed) == 151
        image += b"\xF0" + HEADER + bytes([0x52, 0x00]) + packed + b"\xF7"
    image += b"\xF0" + HEADER + bytes([0x52, 0x01]) + b"\xF7"
    assert len(image) == 164658
    return bytes(image)


if __name__ == "__main__":
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("tessarin-1.3.02-r376.syx")
    target.write_bytes(build_image())
    print(f"wrote {target} ({target.stat().st_size} bytes)")
