# Reads a DXF file with ezdxf and prints one line per LINE or ARC entity:
# type, layer, colour, linetype. Run with /usr/bin/python3 (Debian's ezdxf).
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() in ("LINE", "ARC"):
        print(e.dxftype(), e.dxf.layer, e.dxf.color, e.dxf.linetype)
