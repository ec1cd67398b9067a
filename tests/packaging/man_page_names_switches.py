#!/usr/bin/env python3
"""The manual page names every switch the program's --help lists and every exit code it returns.

Usage: man_page_names_switches.py PROGRAM MAN_PAGE EXIT_CODES_HEADER
"""
import re
import subprocess
import sys

# A switch in the help's first column: "-auto", "--install-timer", "-?", "/go"; several may share a line.
SWITCH = r"(?:--?[a-z?][a-z-]*|/[a-z]+)"
SWITCH_COLUMN = re.compile(rf"^  ({SWITCH}(?:, {SWITCH})*)(?=\s|$)")
# A fewer count means the help's layout changed and the extraction below no longer sees it.
LEAST_SWITCHES = 15


def help_switches(program):
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    switches = []
    for line in help_text.splitlines():
        column = SWITCH_COLUMN.match(line)
        if column:
            switches += column.group(1).split(", ")
    return switches


def plain_text(troff):
    """The page's source with the escapes that may sit inside a switch removed."""
    text = re.sub(r"\\f(?:[BIRP]|\[[A-Z]*\])", "", troff)
    return text.replace("\\-", "-").replace("\\&", "").replace("\\e", "\\")


def names(text, word):
    return re.search(rf"(?<![\w-]){re.escape(word)}(?![\w-])", text) is not None


def exit_codes(header):
    return re.findall(r"constexpr int \w+ = (\d+);", header)


def exit_status_section(troff):
    section = re.search(r'^\.SH "?EXIT STATUS"?\n(.*?)(?=^\.SH|\Z)', troff, re.M | re.S)
    return section.group(1) if section else ""


def main(program, man_page, header_path):
    with open(man_page, encoding="utf-8") as page:
        troff = page.read()
    with open(header_path, encoding="utf-8") as header:
        codes = exit_codes(header.read())
    switches = help_switches(program)
    failures = []
    if len(switches) < LEAST_SWITCHES:
        failures.append(f"в выводе «{program} --help» найдено ключей: {len(switches)}, ожидалось не меньше {LEAST_SWITCHES}")
    if not codes:
        failures.append(f"в {header_path} не найдено ни одного кода выхода")
    text = plain_text(troff)
    failures += [f"ключ «{switch}» не описан в {man_page}" for switch in switches if not names(text, switch)]
    status = exit_status_section(troff)
    failures += [f"код выхода {code} не описан в разделе EXIT STATUS файла {man_page}"
                 for code in codes if not re.search(rf"^\.B {code}$", status, re.M)]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
