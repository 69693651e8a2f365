#!/usr/bin/python3
# Regenerates the workbook fixtures beside this script from rooms.fods with LibreOffice,
# which the build does not need: the fixtures are committed. Run it with a python3 that
# carries the uno module (Debian's /usr/bin/python3 with python3-uno). The locked copies
# open with the password "secret". The formulas in rooms.fods carry no results: loading
# computes them, so that each format stores the results with their types.
import hashlib, os, subprocess, sys, time, uno
from com.sun.star.beans import NamedValue, PropertyValue

here = os.path.dirname(os.path.abspath(__file__))
pipe = "zqfixtures%d" % os.getpid()


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def named(name, value):
    n = NamedValue()
    n.Name, n.Value = name, value
    return n


def xlsx_key(password):
    return (named("OOXPassword", password), named("CryptoType", "Standard"))


def xls_key(password):
    # The binary filter takes the RC4 key already derived (MD5 of the UTF-16 password,
    # cut to 5 bytes, 16 times with the salt, MD5 again), as the password dialog hands it over.
    salt = bytes(range(16))
    h0 = hashlib.md5(password.encode("utf-16-le")).digest()
    h1 = hashlib.md5((h0[:5] + salt) * 16).digest()
    return (named("STD97EncryptionKey", uno.ByteSequence(h1)), named("STD97UniqueID", uno.ByteSequence(salt)))


office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore",
                           "--accept=pipe,name=%s;urp;" % pipe])
try:
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(60):
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            time.sleep(0.5)
    else:
        sys.exit("LibreOffice did not start")
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.join(here, "rooms.fods")),
                                       "_blank", 0, (prop("Hidden", True),))
    outputs = [
        ("rooms.xls", "MS Excel 97", None),
        ("rooms.xlsx", "Calc MS Excel 2007 XML", None),
        ("locked.xls", "MS Excel 97", xls_key("secret")),
        ("locked.xlsx", "Calc MS Excel 2007 XML", xlsx_key("secret")),
    ]
    for name, flt, key in outputs:
        args = [prop("FilterName", flt), prop("Overwrite", True)]
        if key:
            args.append(prop("EncryptionData", uno.Any("[]com.sun.star.beans.NamedValue", key)))
        uno.invoke(doc, "storeToURL", (uno.systemPathToFileUrl(os.path.join(here, name)), tuple(args)))
    doc.close(True)
    try:
        desktop.terminate()
    except Exception:
        pass
finally:
    try:
        office.wait(timeout=30)
    except subprocess.TimeoutExpired:
        office.kill()
