#!/usr/bin/env python3
"""Writes the expected brief tables and XML documents for the brief-report tests.

Built directly from the table and document layouts (row templates, value bytes, formats), not
from the library, so that the library's output is compared with an independent rendering.
The record values below are the same as in tests/brief/brief_report_test.cpp.
Run from this folder: python3 make_fixtures.py
"""

H = '━'
V = '┃'


def gbk(s):
    return s.encode('gbk')


def label_row(label):
    return gbk(V) + gbk(label).ljust(14) + gbk(V) + b' ' * 78 + gbk(V)


def phasor_row(cur, volt):
    return gbk(V) + cur.encode().ljust(8) + gbk(V) + b' ' * 34 + gbk(V) + volt.encode().ljust(8) + gbk(V) + b' ' * 38 + gbk(V)


def heading_row(text):
    return gbk(V) + b' ' * 31 + gbk(text) + b' ' * 34 + gbk(V)


def rule(left, joint, right, widths):
    return gbk(left + joint.join(H * w for w in widths) + right)


LABELS = ['变电站', '录波器', '故障间隔', '故障文件名', '录波起始时间', '故障时刻', '故障持续时间', '故障类型',
          '跳闸相别', '故障位置', '故障范围', '重合闸动作', '重合闸时间', '断路器变位', '开关量出口',
          '重合是否成功', '故障电流', '故障电压']
HEADINGS = ['故障前一周(二次值；单位：A/V)', '故障后一周(二次值；单位：A/V)', '故障后二周(二次值；单位：A/V)']


def template():
    rows = [b''] * 70
    rows[0] = rule('┏', '┳', '┓', [7, 39])
    for r in range(2, 35, 2):
        rows[r] = rule('┣', '╋', '┫', [7, 39])
    for i, label in enumerate(LABELS):
        rows[2 * i + 1] = label_row(label)
    rows[36] = rule('┣', '┻', '┫', [7, 39])
    for h in (37, 47, 57):
        rows[h] = heading_row(HEADINGS[(h - 37) // 10])
        rows[h + 1] = rule('┣', '┳', '┫', [4, 17, 4, 19])
        for q, (c, v) in enumerate((('Ia', 'Ua'), ('Ib', 'Ub'), ('Ic', 'Uc'), ('Io', 'Uo'))):
            rows[h + 2 + 2 * q] = phasor_row(c, v)
        for r in (h + 3, h + 5, h + 7):
            rows[r] = rule('┣', '╋', '┫', [4, 17, 4, 19])
    rows[46] = rows[56] = rule('┣', '┻', '┫', [4, 17, 4, 19])
    rows[66] = rule('┗', '┻', '┛', [4, 17, 4, 19])
    for r in range(67):
        assert len(rows[r]) == 98, (r, len(rows[r]))
    return rows


def put(rows, r, at, value):
    row = bytearray(rows[r])
    row[at:at + len(value)] = value
    rows[r] = bytes(row)


def file_name_cell(name):
    if len(name) <= 80:
        return name
    if b'\\' in name:
        return name[name.rindex(b'\\') + 1:][:80]
    return name[:80]


def table(rec, code, line_len):
    rows = template()
    y, mo, d, h, mi, s, ms = rec['time']
    sec = (s * 1000 + ms) * 0.001
    put(rows, 1, 18, rec['station'])
    put(rows, 3, 18, b'')
    put(rows, 5, 18, rec['bay'])
    put(rows, 7, 18, file_name_cell(rec['file']))
    put(rows, 9, 18, gbk('%04d年%02d月%02d日 %02d:%02d:%7.4f' % (y, mo, d, h, mi, sec)))
    put(rows, 11, 18, gbk('%-5.1f毫秒(采样点:%d)' % (rec['ret'], rec['sample'])))
    put(rows, 13, 18, gbk('%-7.1f毫秒' % rec['duration']))
    put(rows, 15, 18, rec['fpt'])
    put(rows, 17, 18, rec['jpt'])
    if code:
        put(rows, 19, 18, gbk('%-7.3f 公里(距本站)' % rec['position']))
    inside = rec['position'] <= 1.5 * line_len and rec['position'] >= -10
    put(rows, 21, 18, gbk('区内' if inside else '区外'))
    put(rows, 23, 18, gbk('是' if rec['chz'] else '否'))
    put(rows, 25, 18, gbk('%-6.1f毫秒' % rec['chz_time']) if rec['chz'] else b' ')
    put(rows, 27, 18, gbk('是' if rec['breaker'] else '否'))
    put(rows, 29, 18, gbk('是' if rec['dig'] else '否'))
    if code:
        put(rows, 33, 18, gbk('%-7.3f安' % rec['fault_i']))
        put(rows, 35, 18, gbk('%-7.3f伏' % rec['fault_u']))
        for b, h in enumerate((37, 47, 57)):
            block = rec['cycles'][b]
            for q in range(4):
                cur, volt = block[q], block[q + 4]
                put(rows, h + 2 + 2 * q, 12, gbk('%7.3f∠%5.1f' % cur))
                put(rows, h + 2 + 2 * q, 58, gbk('%7.3f∠%5.1f' % volt))
    return b''.join(row + b'\r\n' for row in rows)


def xml(rec):
    tf = lambda f: 'TRUE' if f else 'FALSE'
    y, mo, d, h, mi, s, ms = rec['time']
    sec = (s * 1000 + ms) * 0.001
    dec = lambda b: b.decode('gbk')
    lines = [
        '<?xml version="1.0" encoding="GB2312"?>',
        '<RecorderReport Desc="录波简报">',
        '<SubStation value="%s">' % dec(rec['station_xml']), '</SubStation>',
        '<Recorder value="">', '</Recorder>',
        '<Bay value="%s">' % dec(rec['bay_xml']), '</Bay>',
        '<StartTime value="%04d-%02d-%02d %02d:%02d:%7.4f">' % (y, mo, d, h, mi, sec), '</StartTime>',
        '<RET value="%5.1f">' % rec['ret'], '</RET>',
        '<Duration value="%5.1f">' % rec['duration'], '</Duration>',
        '<FPT value="%s">' % dec(rec['fpt']),
        '<Phrase value="%s">' % rec['phrase'], '</Phrase>',
        '  <Grounded value="%s">' % tf(rec['grounded']), '  </Grounded>',
        '</FPT>',
        '<JPT value="%s">' % dec(rec['jpt']),
        '  <Phrase value="%s">' % dec(rec['jpt']), '  </Phrase>',
        '</JPT>',
        '<Position value="%7.3f">' % rec['position'], '</Position>',
        '<Range value="%s">' % rec['range'], '</Range>',
        '<CHZ value="%s">' % tf(rec['chz']), '</CHZ>',
        '<CHZTime value="%5.1f">' % rec['chz_time'], '</CHZTime>',
        '<Breaker value="%s">' % tf(rec['breaker']), '</Breaker>',
        '<DIG value="%s">' % tf(rec['dig']), '</DIG>',
        '<Result value="FALSE">', '</Result>',
        '<FaultValue>',
        ' <I value="%7.3f"></I>' % rec['fault_i'],
        ' <U value="%7.3f"></U>' % rec['fault_u'],
        '</FaultValue>',
    ]
    for name, block in zip(('CycBefort', 'Cyc1After', 'Cyc2After'), rec['cycles']):
        lines.append('<%s>' % name)
        for q, (value, angle) in zip(('Ia', 'Ib', 'Ic', 'I0', 'Ua', 'Ub', 'Uc', 'U0'), block):
            lines.append(' <%s value="%7.3f" angle="%7.3f"></%s>' % (q, value, angle, q))
        lines.append('</%s>' % name)
    lines.append('</RecorderReport>')
    assert len(lines) == 73
    return ''.join(l + '\r\n' for l in lines).encode('gbk')


FAULT = dict(
    station=gbk('东郊变电站'), station_xml=gbk('东郊变电站'),
    bay=gbk('220kV东西一线'), bay_xml=gbk('220kV东西一线'),
    file=gbk('D:\\录波数据\\东郊\\REC001.CFG'),
    time=(2026, 12, 18, 8, 5, 7, 23), sample=1234, ret=40.6, duration=60.0,
    fpt=gbk('ＡＮ'), phrase='A', grounded=1, jpt=gbk('Ａ'),
    position=12.5, range='InSide', chz=1, chz_time=1050.3, breaker=1, dig=1,
    fault_i=12.345, fault_u=34.5678,
    cycles=[
        [(1.0, 0.0), (1.0, -120.0), (1.0, 120.0), (0.002, 33.3),
         (57.735, 0.0), (57.735, -120.0), (57.735, 120.0), (0.01, -45.25)],
        [(12.345, -78.9), (1.02, -121.5), (0.98, 118.7), (11.111, -80.05),
         (30.123, -2.5), (56.7, -119.9), (57.1, 121.3), (27.4, 175.6)],
        [(11.9, -79.4), (1.015, -122.0), (0.975, 119.0), (10.8, -80.5),
         (31.0, -3.0), (56.8, -120.1), (57.0, 121.0), (26.9, 176.2)],
    ])

# A record with nothing but the station and the file name (no fault classified).
EMPTY = dict(
    station=b'S', station_xml=b'S', bay=b'', bay_xml=b'', file=b'C:\\rec\\R.CFG',
    time=(0, 0, 0, 0, 0, 0, 0), sample=0, ret=0.0, duration=0.0, fpt=b'', phrase='', grounded=0,
    jpt=b'', position=0.0, range='', chz=0, chz_time=0.0, breaker=0, dig=0, fault_i=0.0, fault_u=0.0,
    cycles=[[(0.0, 0.0)] * 8] * 3)


def main():
    with open('fault.txt', 'wb') as f:
        f.write(table(FAULT, 1, 50.0))
    with open('fault.xml', 'wb') as f:
        f.write(xml(FAULT))
    # The same record after a distance of 3.2 line lengths cleared the fault type: the
    # location, fault values and phasors stay blank, and the range reads outside.
    out = dict(FAULT, position=160.0)
    with open('out_of_zone.txt', 'wb') as f:
        f.write(table(out, 0, 50.0))
    with open('empty.txt', 'wb') as f:
        f.write(table(EMPTY, 0, 0.0))
    with open('empty.xml', 'wb') as f:
        f.write(xml(EMPTY))


if __name__ == '__main__':
    main()
