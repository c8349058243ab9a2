#!/usr/bin/env python3
"""Finishes the browser page in OUT: packs ROOT/data into OUT/zerbavin.data and
writes into OUT/index.html the list of downloads (with their sizes, for the
progress bar) and where each data file lies in the pack.

    web_site.py ROOT OUT
"""
import json
import os
import re
import sys


def pack(root, out):
    entries = []
    offset = 0
    with open(os.path.join(out, 'zerbavin.data'), 'wb') as target:
        for folder, subfolders, names in os.walk(os.path.join(root, 'data')):
            subfolders.sort()
            for name in sorted(names):
                path = os.path.join(folder, name)
                with open(path, 'rb') as source:
                    content = source.read()
                target.write(content)
                relative = os.path.relpath(path, root).replace(os.sep, '/')
                entries.append([relative, offset, offset + len(content)])
                offset += len(content)
    return entries


def main():
    root, out = sys.argv[1], sys.argv[2]
    entries = pack(root, out)
    downloads = {name: os.path.getsize(os.path.join(out, name))
                 for name in ('zerbavin.js', 'zerbavin.wasm', 'zerbavin.data')}
    manifest = json.dumps({'downloads': downloads, 'data': entries}, separators=(',', ':'))
    page = os.path.join(out, 'index.html')
    with open(page, encoding='utf-8') as source:
        html = source.read()
    pattern = re.compile(r'(<script id="zerbavin-files" type="application/json">)[^<]*(</script>)')
    html, count = pattern.subn(lambda m: m.group(1) + manifest + m.group(2), html)
    if count != 1:
        sys.exit(f'web_site.py: {page} has no <script id="zerbavin-files"> to fill')
    with open(page, 'w', encoding='utf-8') as target:
        target.write(html)


main()
