#!/usr/bin/env python3
"""Turns the report text catalogue (UTF-8, readable in the source) into a C++ header whose
literals hold the GBK bytes that reach the report files."""
import re
import sys

ENTRY = re.compile(r'^\s*REPORT_TEXT\(\s*(\w+)\s*,\s*"((?:[^"\\]|\\.)*)"\s*\)\s*$')


def to_gbk_literal(text: str) -> str:
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
        else:
            # Octal escapes are at most three digits, so a following digit cannot join them.
            out.extend('\\%03o' % b for b in ch.encode('gbk'))
    return ''.join(out)


def main() -> int:
    source, target = sys.argv[1], sys.argv[2]
    lines = ['// Generated from report_texts.def: GBK bytes of the report texts. Do not edit.',
             '#pragma once', '', 'namespace report_text {', '']
    with open(source, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            stripped = line.strip()
            if not stripped or stripped.startswith('//'):
                continue
            m = ENTRY.match(line)
            if not m:
                print(f'{source}:{number}: not a REPORT_TEXT entry', file=sys.stderr)
                return 1
            name, text = m.groups()
            lines.append(f'inline constexpr char {name}[] = "{to_gbk_literal(text)}";')
    lines += ['', '}  // namespace report_text', '']
    with open(target, 'w', encoding='ascii') as f:
        f.write('\n'.join(lines))
    return 0


if __name__ == '__main__':
    sys.exit(main())
