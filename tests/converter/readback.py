"""What the read-back scripts share: an NC program converted with the
conversion core's command-line tool, and the drawing read by ezdxf."""
import os
import subprocess

import ezdxf


def convert_and_read(tool, work, name, nc_text):
    """Writes nc_text to WORK/NAME.nc, converts it to WORK/NAME.dxf and returns
    the drawing read by ezdxf; None (with the reason printed) when the
    conversion fails."""
    os.makedirs(work, exist_ok=True)
    nc_path = os.path.join(work, name + ".nc")
    dxf_path = os.path.join(work, name + ".dxf")
    with open(nc_path, "wb") as f:
        f.write(nc_text.encode("ascii"))
    run = subprocess.run([tool, nc_path, dxf_path], capture_output=True)
    if run.returncode != 0:
        print("conversion failed: %d %r" % (run.returncode, run.stdout))
        return None
    return ezdxf.readfile(dxf_path)
