#!/usr/bin/env python3
"""Writes the XML test fixtures of io/tests/data once; the tests only read them.

  xml_entities_mac_roman.txt  the Latin-1 entity names of the XML entity table
                              (rows 34-129, in row order) with the byte that
                              python3's mac_roman codec gives the character
                              each name denotes, "-" where it has none
  xml_writer_document.xml     the exact bytes FXmlWriter (flags 0x3) writes for
                              the document built in test_xml_writer.cpp
  xml_parser_document.xml     well-formed XML with a DOCTYPE internal subset,
                              CDATA, comments, processing instructions and
                              character references, for the reader

Every .xml file is checked with `xmllint --noout` (package libxml2-utils).
Run from anywhere: python3 io/tests/data/make_xml_fixtures.py
"""

import html.entities
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

LATIN_NAMES = (
    "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not reg macr deg plusmn "
    "sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 half frac34 iquest "
    "Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute "
    "Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute Ucirc Uuml "
    "Yacute THORN szlig agrave aacute acirc atilde auml aring aelig ccedil egrave eacute ecirc "
    "euml igrave iacute icirc iuml eth ntilde ograve oacute ocirc otilde ouml divide oslash "
    "ugrave uacute ucirc uuml yacute thorn yuml"
).split()

# "half" is not an HTML name; it denotes the same character as frac12.
EXTRA_NAMES = {"half": 0x00BD}


def entity_lines():
    assert len(LATIN_NAMES) == 96
    lines = [
        "# Rows 34-129 of the XML entity table: name, then the byte python3's",
        "# mac_roman codec gives the named character (\"-\": not encodable).",
    ]
    for name in LATIN_NAMES:
        code_point = EXTRA_NAMES.get(name) or html.entities.name2codepoint[name]
        try:
            byte = "%02x" % chr(code_point).encode("mac_roman")[0]
        except UnicodeEncodeError:
            byte = "-"
        lines.append("%s %s" % (name, byte))
    return "\n".join(lines) + "\n"


def escape_value(value):
    # The writer's escaping for the ASCII characters the document uses; the
    # document avoids $ ^ ` CR and LF, whose entity names XML does not know.
    assert not any(c in value for c in "$^`\r\n") and value.isascii()
    return (value.replace("&", "&amp;").replace('"', "&quot;")
            .replace("<", "&lt;").replace(">", "&gt;"))


def writer_document():
    """Mirrors the calls of XmlWriter.DocumentMatchesFixtureAndReadsBack."""
    out = []

    def line(text, depth):
        if text:
            out.append("\t" * depth + text + "\r\n")

    def tag(name, attributes, empty, depth):
        parts = ["<" + name]
        for key, value in attributes:
            if value:  # flag 0x1 leaves out empty values
                parts.append(' %s="%s"' % (key, escape_value(value)))
        parts.append("/>" if empty else ">")
        line("".join(parts), depth)

    line('<?xml version="1.0" encoding="US-ASCII"?>', 0)
    line("<!-- Orvelune test document -->", 0)
    tag("library", [("name", "Main & Co"), ("empty", ""), ("version", "2")], False, 0)
    tag("shelf", [("id", "a"), ("label", "<top>"), ("quote", 'say "hi"'),
                  ("apostrophe", "it's"), ("path", "a-b.c_d:e/f#g@h~i")], False, 1)
    tag("book", [("title", "Alpha"), ("pages", "120")], True, 2)
    tag("book", [("title", "Beta"), ("pages", "")], True, 2)
    tag("note", [], False, 2)
    for piece in "first line\n\nsecond line".split("\n"):
        line(piece, 3)
    line("</note>", 2)
    line("</shelf>", 1)
    tag("shelf", [("id", "b")], True, 1)
    line("</library>", 0)
    return "".join(out)


PARSER_DOCUMENT = (
    '<?xml version="1.0" encoding="US-ASCII"?>\n'
    '<!DOCTYPE catalog [\n'
    '  <!ELEMENT catalog ANY>\n'
    '  <!ENTITY sign "a > b ] c">\n'
    ']>\n'
    '<!-- a comment with <markup> inside -->\n'
    '<catalog kind="sample &amp; test" code="&#x41;&#66;">\n'
    '  <?render mode="fast"?>\n'
    '  <item name="first" note=\'single "quoted"\'/>\n'
    '  <item\n'
    '      name="second"\n'
    '      note="a&lt;b&gt;c"/>\n'
    '  <text>plain words</text>\n'
    '  <![CDATA[ <ignored attr="x"/> ]] ]]>\n'
    '  <group>\n'
    '    <item name="inner"/>\n'
    '  </group>\n'
    '</catalog>\n'
)


def write(name, text, newline=""):
    path = os.path.join(HERE, name)
    with open(path, "w", encoding="ascii", newline=newline) as f:
        f.write(text)
    return path


def main():
    write("xml_entities_mac_roman.txt", entity_lines())
    xml_files = [
        write("xml_writer_document.xml", writer_document()),
        write("xml_parser_document.xml", PARSER_DOCUMENT),
    ]
    for path in xml_files:
        subprocess.run(["xmllint", "--noout", path], check=True)
    print("wrote and checked", ", ".join(os.path.basename(p) for p in xml_files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
