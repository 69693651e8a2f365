#!/usr/bin/python3
# Regenerates the workbooks of the room import tests beside this script: writes each sheet
# as a flat OpenDocument file and has LibreOffice (not needed by the build: the workbooks
# are committed) store it as .xls and .xlsx.
import os, shutil, subprocess, tempfile
from xml.sax.saxutils import escape

here = os.path.dirname(os.path.abspath(__file__))

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:styles>
  <number:date-style style:name="isodate">
   <number:year number:style="long"/><number:text>-</number:text>
   <number:month number:style="long"/><number:text>-</number:text>
   <number:day number:style="long"/>
  </number:date-style>
  <style:style style:name="Default" style:family="table-cell"/>
  <style:style style:name="cdate" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="isodate"/>
 </office:styles>
 <office:body><office:spreadsheet>
"""
TAIL = " </office:spreadsheet></office:body>\n</office:document>\n"


def cell(v):
    if v is None:
        return "<table:table-cell/>"
    if isinstance(v, tuple) and v[0] == "date":
        return ('<table:table-cell table:style-name="cdate" office:value-type="date" office:date-value="%s">'
                "<text:p>%s</text:p></table:table-cell>" % (v[1], v[1]))
    if isinstance(v, (int, float)):
        return ('<table:table-cell office:value-type="float" office:value="%r"><text:p>%r</text:p></table:table-cell>'
                % (v, v))
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(v)


def sheet(name, rows):
    out = ['  <table:table table:name="%s">' % escape(name)]
    for row in rows:
        if not row:
            out.append("   <table:table-row><table:table-cell/></table:table-row>")
        else:
            out.append("   <table:table-row>%s</table:table-row>" % "".join(cell(v) for v in row))
    out.append("  </table:table>")
    return "\n".join(out) + "\n"


def store(stem, rows, formats):
    work = tempfile.mkdtemp()
    try:
        fods = os.path.join(work, stem + ".fods")
        with open(fods, "w", encoding="utf-8") as f:
            # A second sheet: only the first one is read.
            f.write(HEAD + sheet("物业资料", rows) + sheet("其他", [["不导入"], ["999"]]) + TAIL)
        for fmt, flt in formats:
            subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + work + "/profile",
                            "--convert-to", fmt + ":" + flt, "--outdir", work, fods], check=True,
                           stdout=subprocess.DEVNULL)
            shutil.copy(os.path.join(work, stem + "." + fmt), os.path.join(here, stem + "." + fmt))
    finally:
        shutil.rmtree(work)


both = [("xls", "MS Excel 97"), ("xlsx", "Calc MS Excel 2007 XML")]

# Blanks around two header names; rows 2 and 3 empty; a room number as a number and as a
# text; a telephone number stored as a number; a text in the date column of room 103.
store("import-rooms", [
    [" 房号 ", "租户 ", "建筑面积", "合同起日", "联系电话"],
    [],
    [],
    [101, "张三", 89.5, ("date", "2024-01-05"), 13912345678],
    ["102", "李四", 120, ("date", "2024-02-01"), "0755-1234"],
    ["103", "王五", 75, "明年", None],
    ["104", "赵六", 60.25, ("date", "2024-03-31"), None],
], both)

# 99 empty rows after room 201, room 202, one more empty row, room 203: the hundredth
# empty row ends the import before 203.
store("import-blanks", [["房号", "租户"], ["201", "甲"]] + [[]] * 99 + [["202", "乙"], [], ["203", "丙"]],
      [("xlsx", "Calc MS Excel 2007 XML")])
