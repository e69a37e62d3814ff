#!/usr/bin/python3
"""SWF ADPCM of 4 bits per code for a mono 16-bit signal, coded by Python's
audioop (the IMA ADPCM coder with the standard step table), for the encoder
tests. Reads raw signed 16-bit little-endian samples from the file named by
the first argument; prints "indexes N" (how many step indexes the coder
visited) and then the bytes in hexadecimal."""
import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop

STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73,
         80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494,
         544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499,
         2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487,
         12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767]

data = open(sys.argv[1], "rb").read()
samples = [int.from_bytes(data[i:i + 2], "little", signed=True) for i in range(0, len(data) - 1, 2)]
bits = ["10"]  # code size 2: 4 bits per code
visited = set()
for start in range(0, len(samples), 4096):
    packet = samples[start:start + 4096]
    first = packet[0]
    following = packet[1] if len(packet) > 1 else first
    # The initial index: the smallest (of 0 to 63) whose step covers the first change.
    index = next((i for i in range(64) if STEPS[i] >= abs(following - first)), 63)
    bits.append(format(first & 0xFFFF, "016b") + format(index, "06b"))
    state = (first, index)
    for sample in packet[1:]:
        visited.add(state[1])
        one = sample.to_bytes(2, "little", signed=True)
        # audioop packs codes in pairs: the code of one sample is the high nibble of a pair.
        code = audioop.lin2adpcm(one * 2, 2, state)[0][0] >> 4
        state = audioop.lin2adpcm(one, 2, state)[1]
        bits.append(format(code, "04b"))
stream = "".join(bits)
stream += "0" * (-len(stream) % 8)
print("indexes", len(visited))
print(bytes(int(stream[i:i + 8], 2) for i in range(0, len(stream), 8)).hex())
