#!/usr/bin/env python3
# Copies a C++ source with the non-ASCII text of its narrow literals as octal Shift-JIS
# escapes, as -fexec-charset=CP932 would (clang lacks it). Knows C++ tokens only.
#
# Comments, u8/u/U/L literals and code pass unchanged.
import sys


def escape_cp932(text, where):
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
            continue
        try:
            data = ch.encode("cp932")
        except UnicodeEncodeError:
            sys.exit(f"{where}: U+{ord(ch):04X} has no Shift-JIS form")
        out.append("".join(f"\\{b:03o}" for b in data))
    return "".join(out)


STRING_PREFIXES = {"u8", "u", "U", "L"}
RAW_PREFIXES = {"R", "u8R", "uR", "UR", "LR"}


def transcode(src, where):
    out = []
    i, n = 0, len(src)
    line = 1

    def here():
        return f"{where}:{line}"

    while i < n:
        c = src[i]
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
            out.append(src[i:j])
            i = j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(src[i:j])
            line += src.count("\n", i, j)
            i = j
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (src[j].isalnum() or src[j] == "_"):
                j += 1
            word = src[i:j]
            if j < n and src[j] == '"' and word in RAW_PREFIXES:
                k = src.find("(", j)
                delim = src[j + 1:k]
                end = src.find(")" + delim + '"', k)
                if k < 0 or end < 0:
                    sys.exit(f"{here()}: unterminated raw string")
                end += len(delim) + 2
                body = src[i:end]
                if word == "R" and any(ord(ch) >= 0x80 for ch in body):
                    sys.exit(f"{here()}: non-ASCII text in a raw string")
                out.append(body)
                line += body.count("\n")
                i = end
            elif j < n and src[j] in "\"'" and word in STRING_PREFIXES:
                end = literal_end(src, j, here)
                out.append(src[i:end])  # not affected by the execution charset
                i = end
            else:
                out.append(word)
                i = j
        elif c.isdigit() or (c == "." and i + 1 < n and src[i + 1].isdigit()):
            # A pp-number, digit separators (1'000) included.
            j = i + 1
            while j < n:
                d = src[j]
                if d.isalnum() or d in "_.":
                    j += 1
                elif d in "+-" and src[j - 1] in "eEpP":
                    j += 1
                elif d == "'" and j + 1 < n and (src[j + 1].isalnum() or src[j + 1] == "_"):
                    j += 2
                else:
                    break
            out.append(src[i:j])
            i = j
        elif c in "\"'":
            end = literal_end(src, i, here)
            out.append(escape_cp932(src[i:end], here()))
            i = end
        else:
            if c == "\n":
                line += 1
            out.append(c)
            i += 1
    return "".join(out)


def literal_end(src, start, here):
    quote = src[start]
    j = start + 1
    while j < len(src):
        if src[j] == "\\":
            j += 2
        elif src[j] == quote:
            return j + 1
        elif src[j] == "\n":
            break
        else:
            j += 1
    sys.exit(f"{here()}: unterminated literal")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: sjis_literals.py <source> <copy>")
    with open(sys.argv[1], encoding="utf-8") as f:
        src = f.read()
    result = transcode(src, sys.argv[1])
    with open(sys.argv[2], "w", encoding="utf-8", newline="") as f:
        f.write(result)


if __name__ == "__main__":
    main()
