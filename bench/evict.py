"""Drops every file under FOLDER from the page cache, each written back first (a page not yet on
disk stays), so that the next program to read one reads it from disk, as after a reboot.
Usage: evict.py FOLDER"""
import os
import sys

for folder, _, names in os.walk(sys.argv[1]):
    for name in names:
        descriptor = os.open(os.path.join(folder, name), os.O_RDONLY)
        try:
            os.fsync(descriptor)
            os.posix_fadvise(descriptor, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(descriptor)
