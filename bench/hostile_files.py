#!/usr/bin/python3
"""Writes the small hostile workbooks bench/hostile_files.sh times.

Usage: hostile_files.py OUTPUT_FOLDER

Each is a few KB to a few MB and drives one cost a reader must keep in
bounds:
  formats.xls       2,000 XF records on one FORMAT of 65,000 characters
  formats.xlsx      3,000 cell formats on one numFmt of 100 KB
  far-cells/        a CFX96 run whose Summary has 20 sheets, each with one cell
                    at A1048576
  shared-texts.xls  a shared-text table of 70,000 texts, one CONTINUE record each
  row-heights.xlsx  a height for each of 1,048,576 rows, last row first (the
                    last row holds a cell)
  long-format.xlsx  100,000 cells in a number format of 8,000 characters
                    (4,000 escaped letters)
  many-sheets/      a CFX96 run whose Summary has 15,000 sheets

The .xls files are xlwt's record stream with records put in (the helpers of
tests/fixtures/make_xls_fixtures.py). Exit status 77 when xlwt is missing.
"""

import os
import struct
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests',
                                'fixtures'))
try:
    import xlwt
    import make_xls_fixtures as fx
except ImportError:
    sys.exit(77)

FORMAT, XF, NUMBER = 0x041E, 0x00E0, 0x0203
MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
RELS = 'http://schemas.openxmlformats.org/package/2006/relationships'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


def xlwt_stream(sheets=1):
    wb = xlwt.Workbook()
    for i in range(sheets):
        wb.add_sheet('Sheet%d' % (i + 1)).write(0, 0, 'x')
    return wb.get_biff_data()


def with_records(data, size=8224):
    """A record's data as the record and CONTINUE records, each piece at most size bytes."""
    return [data[i:i + size] for i in range(0, len(data), size)] or [b'']


def write_xls(path, glob, sheets):
    with open(path, 'wb') as f:
        f.write(fx.compound_file(fx.join_parts(glob, sheets)))


def formats_xls(path):
    glob, sheets = fx.split_parts(xlwt_stream())
    code = ('0.00"' + 'x' * 64990 + '"').encode('latin-1')
    data = struct.pack('<HHB', 200, len(code), 0) + code
    pieces = with_records(data)
    # A string that goes on in a CONTINUE record starts it with a new flag byte.
    records = [(FORMAT, pieces[0])] + [(fx.CONTINUE, b'\x00' + p) for p in with_records(data[8224:], 8223)]
    xf = struct.pack('<HHHBBBBIIH', 0, 200, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0)
    records += [(XF, xf)] * 2000
    last_xf = max(i for i, (rid, _) in enumerate(glob) if rid == XF)
    glob = glob[:last_xf + 1] + records + glob[last_xf + 1:]
    first_new = sum(1 for rid, _ in glob[:last_xf + 1] if rid == XF)
    cells = [(NUMBER, struct.pack('<HHHd', r, 1, first_new + r, 1.5)) for r in range(50)]
    write_xls(path, glob, [fx.insert_before_window2(sheets[0], cells)])


def shared_texts_xls(path, count=70000):
    glob, sheets = fx.split_parts(xlwt_stream())
    sst = [(fx.SST, struct.pack('<II', count, count))]
    sst += [(fx.CONTINUE, struct.pack('<HB', 3, 0) + b'%03d' % (i % 1000)) for i in range(count)]
    cells = [(fx.LABELSST, struct.pack('<HHHI', r, 0, 15, r * 997 % count)) for r in range(100)]
    write_xls(path, fx.replace_sst(glob, sst), [fx.insert_before_window2(sheets[0], cells)])


def write_xlsx(path, sheets, styles=None):
    """sheets: [(name, worksheet XML)]."""
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="xml" ContentType="application/xml"/></Types>')
        z.writestr('_rels/.rels', '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/'
                   'officeDocument" Target="xl/workbook.xml"/></Relationships>' % (RELS, REL))
        names, rels = [], []
        for i, (name, xml) in enumerate(sheets, 1):
            names.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, i, i))
            rels.append('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/'
                        'sheet%d.xml"/>' % (i, REL, i))
            z.writestr('xl/worksheets/sheet%d.xml' % i, xml)
        if styles:
            rels.append('<Relationship Id="rIdS" Type="%s/styles" Target="styles.xml"/>' % REL)
            z.writestr('xl/styles.xml', styles)
        z.writestr('xl/workbook.xml', '<workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets>'
                   '</workbook>' % (MAIN, REL, ''.join(names)))
        z.writestr('xl/_rels/workbook.xml.rels',
                   '<Relationships xmlns="%s">%s</Relationships>' % (RELS, ''.join(rels)))


def worksheet(rows, before=''):
    return '<worksheet xmlns="%s">%s<sheetData>%s</sheetData></worksheet>' % (MAIN, before, rows)


def styles(num_fmts, xfs):
    return ('<styleSheet xmlns="%s"><numFmts>%s</numFmts><cellXfs>%s</cellXfs></styleSheet>'
            % (MAIN, num_fmts, xfs))


def summary_folder(folder, sheets):
    """A CFX96 run: the Summary of the given sheets and a one-cell Amplification Results."""
    os.makedirs(folder, exist_ok=True)
    write_xlsx(os.path.join(folder, 'hostile -  Quantification Summary.xlsx'), sheets)
    write_xlsx(os.path.join(folder, 'hostile -  Quantification Amplification Results.xlsx'),
               [('FAM', worksheet('<row r="1"><c r="A1"><v>1</v></c></row>'))])


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    d = sys.argv[1]
    formats_xls(os.path.join(d, 'formats.xls'))
    write_xlsx(os.path.join(d, 'formats.xlsx'),
               [('S', worksheet('<row r="1"><c r="A1" s="2999"><v>1</v></c></row>'))],
               styles('<numFmt numFmtId="200" formatCode="0.00&quot; %s&quot;"/>' % ('x' * 102400),
                      '<xf numFmtId="200"/>' * 3000))
    far = worksheet('<row r="1048576"><c r="A1048576"><v>1</v></c></row>')
    summary_folder(os.path.join(d, 'far-cells'), [('S%d' % i, far) for i in range(20)])
    shared_texts_xls(os.path.join(d, 'shared-texts.xls'))
    rows = ''.join('<row r="%d" ht="20" customHeight="1"/>' % r for r in range(1048575, 0, -1))
    last = '<row r="1048576" ht="20"><c r="A1048576"><v>1</v></c></row>'
    write_xlsx(os.path.join(d, 'row-heights.xlsx'), [('S', worksheet(last + rows))])
    cells = '<row><c s="0"><v>1.5</v></c></row>' * 100000
    # 4,000 escaped letters, a token each; positive numbers show in the short
    # second section, so only reading the code is long.
    write_xlsx(os.path.join(d, 'long-format.xlsx'), [('S', worksheet(cells))],
               styles('<numFmt numFmtId="200" formatCode="[&lt;0]%s0.00;0.00"/>' % ('\\y' * 4000),
                      '<xf numFmtId="200"/>'))
    small = worksheet('<row r="1"><c r="A1"><v>1</v></c></row>')
    summary_folder(os.path.join(d, 'many-sheets'), [('S%d' % i, small) for i in range(15000)])
    return 0


if __name__ == '__main__':
    sys.exit(main())
