#!/usr/bin/env python3
"""Checks station list files (and the vendor web server's other files) for faults.

Usage: check-lists.py [FILE ...]

Without arguments it checks the shipped default lists (dist/data/radio.ini, dist/data/tv.ini),
the vendor web server's lists (server/ombrel/radio.ini, server/ombrel/tv.ini), the shipped and
the served advertisement lists (dist/data/ad.ini, server/ombrel/AD.ini), the version file
server/ombrel/up.ini and the pages server/ombrel/1.htm ... 6.htm, index.htm and update.htm.
Files ending in .htm are checked as pages, files named ad.ini (any letter case) as advertisement
lists, up.ini as the version file, all others as station lists. Prints one line per problem
("file:line: problem") and exits with status 1 when there is any, 0 otherwise.

A station list is GBK text with CR LF line ends and no byte-order mark: section lines
"[category]" each followed by entry lines "station name=URL". The checks follow how the
program reads the file:
- a category is entered by the exact line "[" + name + "]", so a section line with blanks
  around or inside its brackets, or with further brackets, is listed but cannot be opened;
  a repeated category (letter case aside) is never reached;
- a station's line is cut at its first "=": its name is the trimmed text before it (so a
  name cannot hold "="), its URL all the text after it, blanks included, so a URL may
  neither begin nor end with blanks;
- a line that is neither a section nor an entry is ignored by the program, and entries above
  the first section belong to no category: both would lose stations silently;
- the list update throws a download away when its first byte is zero or when it contains the
  server's error-page marker, so neither may occur in a list file.

An advertisement list is GBK text with CR LF line ends: the section line "[AD]", then one line
"title=address" per advertisement. Every line with "=" is shown, in whatever section it stands,
but its address is looked up as the title's key in section AD: a title with blanks around it,
a title that repeats an earlier one (letter case aside) or a line outside section AD gets no
address of its own. The program opens only http and https addresses and addresses beginning
with "/", which are taken on the vendor web server: such a served address, like every link of
a page that stays on the server, must name a file below server/. The link is 6 pixels wide
for every byte of its title and must fit the station list window.

up.ini holds the latest version as a decimal number, compared with main/update of config.ini.
"""

import os
import re
import sys
from urllib.parse import unquote, urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, os.pardir))
DEFAULT_LISTS = [
    "dist/data/radio.ini",
    "dist/data/tv.ini",
    "server/ombrel/radio.ini",
    "server/ombrel/tv.ini",
]
DEFAULT_AD_LISTS = ["dist/data/ad.ini", "server/ombrel/AD.ini"]
DEFAULT_VERSION = ["server/ombrel/up.ini"]
DEFAULT_PAGES = ["server/ombrel/%d.htm" % n for n in range(1, 7)] + [
    "server/ombrel/index.htm",
    "server/ombrel/update.htm",
]
# What the vendor web server serves: /ombrel/x.htm is server/ombrel/x.htm.
SERVED_ROOT = os.path.join(ROOT, "server")
# The station list window's client width as designed, and the pixels of the link per byte.
AD_LINK_MAX_WIDTH = 236
AD_LINK_PIXELS_PER_BYTE = 6

HTML_ERROR_MARKER = b'<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN'
BLANKS = " \t"


class Report:
    def __init__(self):
        self.problems = []

    def add(self, path, line, text):
        where = "%s:%d" % (path, line) if line else path
        self.problems.append("%s: %s" % (where, text))


def split_crlf_lines(data, path, report):
    """The file's lines without their CR LF; reports other line ends."""
    if not data.endswith(b"\r\n"):
        report.add(path, 0, "the last line does not end with CR LF")
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    for number, line in enumerate(lines, 1):
        if b"\n" in line or b"\r" in line:
            report.add(path, number, "line end other than CR LF")
    return lines


def decode_gbk(data, path, report):
    if data.startswith(b"\xef\xbb\xbf"):
        report.add(path, 0, "starts with a UTF-8 byte-order mark")
    if not data.isascii():
        try:
            data.decode("utf-8")
            report.add(path, 0, "is UTF-8 text, not GBK")
            return None
        except UnicodeDecodeError:
            pass
    try:
        return data.decode("gbk")
    except UnicodeDecodeError as e:
        line = data.count(b"\n", 0, e.start) + 1
        report.add(path, line, "not GBK text (byte 0x%02x at offset %d)" % (data[e.start], e.start))
        return None


def check_url(url):
    """A problem with a station's URL, or None."""
    if url != url.strip(BLANKS):
        return "the URL begins or ends with blanks (the program keeps them)"
    if not (url.startswith("http://") or url.startswith("https://")):
        return "the URL is not an http:// or https:// address: %r" % url
    if re.search(r"[\s\x00-\x1f\x7f]", url):
        return "the URL holds blanks or control characters: %r" % url
    if not url.isascii():
        return "the URL holds non-ASCII characters: %r" % url
    try:
        parts = urlsplit(url)
        parts.port  # raises ValueError on a malformed port
    except ValueError as e:
        return "the URL cannot be parsed (%s): %r" % (e, url)
    if not parts.hostname:
        return "the URL has no host: %r" % url
    return None


def read_file(path, report):
    """The file's bytes, or None (reported) when it cannot be read."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        report.add(path, 0, "cannot be read: %s" % e.strerror)
        return None


def check_list(path, report):
    """Checks one station list file; returns (categories, stations) counted."""
    data = read_file(path, report)
    if data is None:
        return 0, 0
    if not data:
        report.add(path, 0, "is empty")
        return 0, 0
    if b"\0" in data:
        report.add(path, data.count(b"\n", 0, data.index(b"\0")) + 1, "holds a zero byte")
    if HTML_ERROR_MARKER in data:
        report.add(path, 0, "holds the server's error-page marker (an update would reject it)")
    if decode_gbk(data, path, report) is None:
        return 0, 0
    lines = split_crlf_lines(data, path, report)

    categories = {}  # folded name -> line number
    current = None  # [name, line number, {station name: line number}, entry lines]
    sections = []
    stations = 0

    def close_section():
        if current is not None and current[3] == 0:
            report.add(path, current[1], "category %r has no stations" % current[0])

    for number, raw in enumerate(lines, 1):
        line = raw.decode("gbk")  # decode first: a GBK trail byte can be "[", "]" or "\"
        trimmed = line.strip(BLANKS)
        if trimmed == "":
            continue
        if trimmed.startswith("[") and trimmed.endswith("]"):
            close_section()
            name = line.replace("[", "").replace("]", "").strip(BLANKS)
            if line != "[" + name + "]":
                report.add(path, number, "section line %r can be listed but not opened; write it as %r"
                           % (line, "[" + name + "]"))
            if name == "":
                report.add(path, number, "empty category name")
            folded = name.lower()
            if folded in categories:
                report.add(path, number, "category %r repeats line %d and can never be opened"
                           % (name, categories[folded]))
            else:
                categories[folded] = number
            current = [name, number, {}, 0]
            sections.append(current)
            continue
        if "=" not in line:
            report.add(path, number, "neither a section nor an entry (no \"=\"): %r" % line)
            continue
        if current is None:
            report.add(path, number, "entry above the first section belongs to no category")
            continue
        current[3] += 1
        pieces = line.split("=", 1)
        name = pieces[0].strip(BLANKS)
        if name == "":
            report.add(path, number, "empty station name")
        problem = check_url(pieces[1])
        if problem:
            report.add(path, number, problem)
        seen = current[2]
        if name in seen:
            report.add(path, number, "station %r repeats line %d of category %r"
                       % (name, seen[name], current[0]))
        else:
            seen[name] = number
        stations += 1
    close_section()
    if not sections:
        report.add(path, 0, "has no categories")
    return len(sections), stations


def served_file_problem(base_dir, link):
    """A problem with a link that stays on the vendor web server, or None: "/..." names a file
    below server/, any other relative link a file beside the page (base_dir)."""
    relative = unquote(urlsplit(link).path)
    if relative == "":
        return None  # "#anchor" or "?query" on the page itself
    # A page outside server/ (given on the command line) is served from its own folder.
    inside = os.path.commonpath([SERVED_ROOT, base_dir]) == SERVED_ROOT
    root = SERVED_ROOT if inside else base_dir
    full = os.path.normpath(os.path.join(root if relative.startswith("/") else base_dir,
                                         relative.lstrip("/")))
    if os.path.commonpath([root, full]) != root:
        return "the served address %r leaves the server's folder" % link
    if not os.path.isfile(full):
        return "the served address %r names no file of the served folder" % link
    return None


def check_ad_list(path, report):
    """Checks one advertisement list; returns the number of advertisements."""
    data = read_file(path, report)
    if data is None:
        return 0
    if not data:
        report.add(path, 0, "is empty")
        return 0
    if b"\0" in data:
        report.add(path, data.count(b"\n", 0, data.index(b"\0")) + 1, "holds a zero byte")
    if HTML_ERROR_MARKER in data:
        report.add(path, 0, "holds the server's error-page marker (a download would reject it)")
    if decode_gbk(data, path, report) is None:
        return 0
    section = None
    titles = {}  # folded title -> line number
    count = 0
    for number, raw in enumerate(split_crlf_lines(data, path, report), 1):
        line = raw.decode("gbk")
        trimmed = line.strip(BLANKS)
        if trimmed == "":
            continue
        if trimmed.startswith("[") and trimmed.endswith("]"):
            section = trimmed[1:-1].strip(BLANKS)
            if section.lower() != "ad":
                report.add(path, number, "section %r: its advertisements get no address" % section)
            continue
        if "=" not in line:
            report.add(path, number, "neither a section nor an advertisement (no \"=\"): %r" % line)
            continue
        count += 1
        title, address = line.split("=", 1)
        address = address.strip(BLANKS)
        if section is None:
            report.add(path, number, "advertisement above the section AD gets no address")
        if title == "":
            report.add(path, number, "empty title")
        elif title != title.strip(BLANKS):
            report.add(path, number, "title %r has blanks around it and gets no address" % title)
        folded = "".join(c.lower() if c.isascii() else c for c in title)  # as the program folds
        if folded in titles:
            report.add(path, number, "title %r repeats line %d and gets its address" % (title, titles[folded]))
        else:
            titles[folded] = number
        width = AD_LINK_PIXELS_PER_BYTE * len(title.encode("gbk"))
        if width > AD_LINK_MAX_WIDTH:
            report.add(path, number, "title %r is %d pixels wide, wider than the station list window"
                       % (title, width))
        if address.startswith("/"):
            problem = served_file_problem(SERVED_ROOT, address)
        else:
            problem = check_url(address)
        if problem:
            report.add(path, number, problem)
    if count == 0:
        report.add(path, 0, "has no advertisements")
    return count


def check_version(path, report):
    """Checks up.ini: a decimal number and nothing else."""
    data = read_file(path, report)
    if data is None:
        return
    if not re.fullmatch(rb"[0-9]+(\.[0-9]+)?(\r\n)?", data):
        report.add(path, 0, "is not a decimal version number: %r" % data[:40])


def check_page(path, report):
    """Checks one page: GBK, declared as such, self-contained, without scripts, its links to the
    server's own files resolving."""
    data = read_file(path, report)
    if data is None:
        return
    text = decode_gbk(data, path, report)
    if text is None:
        return
    for link in re.findall(r'\shref\s*=\s*"([^"]*)"', text, re.IGNORECASE):
        scheme = urlsplit(link).scheme.lower()
        if scheme in ("http", "https"):
            problem = check_url(link)
        elif scheme:
            problem = "the link %r is not an http, https or served address" % link
        else:
            problem = served_file_problem(os.path.dirname(os.path.abspath(path)), link)
        if problem:
            report.add(path, 0, problem)
    lower = text.lower()
    if not re.search(r'<meta\s+http-equiv="content-type"\s+content="text/html;\s*charset=gbk"', lower):
        report.add(path, 0, "does not declare charset=gbk in a meta tag")
    if HTML_ERROR_MARKER.decode("ascii") in text:
        report.add(path, 0, "holds the server's error-page marker")
    for pattern, what in (
        (r"<script", "a script"),
        (r"\son\w+\s*=", "an event handler attribute"),
        (r"javascript:", "a javascript: address"),
        (r"<link\b", "a linked resource"),
        (r"@import", "an imported style sheet"),
        (r"\ssrc\s*=", "an embedded resource (src=)"),
        (r"url\s*\(", "a CSS url()"),
        (r"<(iframe|object|embed|frame)\b", "an embedded frame or object"),
    ):
        if re.search(pattern, lower):
            report.add(path, 0, "holds %s" % what)


def main(argv):
    if len(argv) > 1 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) > 1:
        files = argv[1:]
    else:
        files = [os.path.join(ROOT, f)
                 for f in DEFAULT_LISTS + DEFAULT_AD_LISTS + DEFAULT_VERSION + DEFAULT_PAGES]
    report = Report()
    summary = []
    for path in files:
        name = os.path.basename(path).lower()
        if name.endswith((".htm", ".html")):
            check_page(path, report)
        elif name == "ad.ini":
            summary.append("%s: %d advertisements" % (path, check_ad_list(path, report)))
        elif name == "up.ini":
            check_version(path, report)
        else:
            categories, stations = check_list(path, report)
            summary.append("%s: %d categories, %d stations" % (path, categories, stations))
    for problem in report.problems:
        print(problem, file=sys.stderr)
    if report.problems:
        print("check-lists: %d problem(s)" % len(report.problems), file=sys.stderr)
        return 1
    for line in summary:
        print(line)
    print("check-lists: %d file(s) OK" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
