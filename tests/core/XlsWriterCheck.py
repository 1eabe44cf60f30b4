"""Independent view of .xls files for XlsWriterTest, with xlrd, xlwt and olefile.

  dump FILE     every sheet's cells, fonts, fills, formats, column widths and
                row heights as "key<TAB>value" lines
  streams FILE  every stream of the compound file: "path<TAB>size<TAB>sha256"
  olestreams FILE  the same, read with olefile (which refuses any defect)
  xlwt OUT      writes a small workbook with xlwt (sheets "Sheet1", "Data", the
                second one shown)
"""
import hashlib
import sys

import xlrd


def esc(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def rgb(book, index):
    c = book.colour_map.get(index)
    return "auto" if c is None else "%02X%02X%02X" % c


def dump(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    print("sheets\t%d" % book.nsheets)
    print("datemode\t%d" % book.datemode)
    for si, sh in enumerate(book.sheets()):
        p = "s%d " % si
        print(p + "name\t" + esc(sh.name))
        # Outside the "s<i> " keys: appending may change which sheet is shown.
        print("window s%d\t%d|%d" % (si, sh.sheet_selected, sh.sheet_visible))
        print(p + "size\t%d %d" % (sh.nrows, sh.ncols))
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                k = "%s%d,%d" % (p, r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    v = "text:" + esc(cell.value)
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    v = "number:" + repr(cell.value)
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    v = "date:" + repr(cell.value)
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    v = "bool:%d" % cell.value
                elif cell.ctype == xlrd.XL_CELL_BLANK:
                    v = "blank"
                else:
                    v = "other:%r" % (cell.value,)
                print(k + " value\t" + v)
                xf = book.xf_list[cell.xf_index]
                f = book.font_list[xf.font_index]
                print(k + " font\t%s|%d|b%d|i%d|u%d|s%d|%s" % (
                    esc(f.name), f.height, f.bold, f.italic, f.underline_type, f.struck_out,
                    rgb(book, f.colour_index)))
                bg = xf.background
                fill = "none" if bg.fill_pattern == 0 else "%d|%s" % (
                    bg.fill_pattern, rgb(book, bg.pattern_colour_index))
                print(k + " fill\t" + fill)
                print(k + " format\t" + esc(book.format_map[xf.format_key].format_str))
        for c, info in sorted(sh.colinfo_map.items()):
            print(p + "col %d\t%d|%d" % (c, info.width, info.hidden))
        for r, info in sorted(sh.rowinfo_map.items()):
            print(p + "row %d\t%d|%d|%d" % (r, info.height, info.has_default_height, info.hidden))


def streams(path):
    from xlrd import compdoc
    data = open(path, "rb").read()
    cd = compdoc.CompDoc(data, logfile=open("/dev/null", "w"))

    def walk(did, prefix):
        d = cd.dirlist[did]
        for child in d.children:
            e = cd.dirlist[child]
            name = prefix + esc(e.name)
            if e.etype == 1:
                print("storage " + name)
                walk(child, name + "/")
            elif e.etype == 2:
                s = cd.get_named_stream(name)
                print("stream %s\t%d\t%s" % (name, len(s), hashlib.sha256(s).hexdigest()))

    walk(0, "")


def ole_streams(path):
    """As streams, read with olefile, which raises on any structural defect."""
    import olefile
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    for parts in ole.listdir(streams=True, storages=True):
        name = "/".join(esc(p) for p in parts)
        if ole.get_type(parts) == olefile.STGTY_STORAGE:
            print("storage " + name)
        else:
            s = ole.openstream(parts).read()
            print("stream %s\t%d\t%s" % (name, len(s), hashlib.sha256(s).hexdigest()))


def make_xlwt(path):
    import datetime
    import xlwt
    book = xlwt.Workbook()
    s1 = book.add_sheet("Sheet1")
    red = xlwt.easyxf("font: bold on, color red; pattern: pattern solid, fore_colour yellow")
    s1.write(0, 0, "Well")
    s1.write(0, 1, "Ct", red)
    for i in range(40):
        s1.write(i + 1, 0, "A%d" % (i + 1))
        s1.write(i + 1, 1, 20.5 + i / 7.0)
    s1.write(42, 0, True)
    s1.write(43, 0, datetime.date(2021, 3, 15), xlwt.easyxf(num_format_str="yyyy-mm-dd"))
    s1.col(0).width = 4000
    s2 = book.add_sheet("Data")
    for r in range(300):
        s2.write(r, 0, "text %d" % (r % 50))
        s2.write(r, 1, r * 1.5)
    # A reference to another sheet makes xlwt write the workbook's
    # self-reference (SUPBOOK) with its sheet count.
    s1.write(44, 0, xlwt.Formula("Data!B2*2"))
    # The second sheet shown and selected: appending brings the first back.
    book.active_sheet = 1
    s1.selected = False
    book.save(path)


if __name__ == "__main__":
    {"dump": dump, "streams": streams, "olestreams": ole_streams, "xlwt": make_xlwt}[sys.argv[1]](sys.argv[2])
