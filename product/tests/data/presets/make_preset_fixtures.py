#!/usr/bin/env python3
"""Writes the preset-file fixtures of the product tests beside this script.

Run it from anywhere; it rewrites every fixture it knows. The files are
bytes as the preset reader sees them (Mac Roman text, LF lines).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

ROOT = "Orvelune_Presets"


def write(name, text):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(text.encode("latin-1"))


def preset(name_attribute, body=""):
    return "\t\t<Preset%s>\n%s\t\t</Preset>\n" % (name_attribute, body)


def modulation(children):
    return "\t\t\t<VsModulationPreset>\n%s\t\t\t</VsModulationPreset>\n" % "".join(
        "\t\t\t\t%s\n" % child for child in children)


# Every case the reader must take apart; rows "Modulation" and "Megatrigg"
# exist in the test's table, "Unknown" does not.
reader = (
    "<?xml version=\"1.0\" encoding=\"x-mac-roman\"?>\n"
    "<!-- a comment the reader skips -->\n"
    "<%s>\n" % ROOT
    + "\t<PresetList>\n" + preset(' name="no category"') + "\t</PresetList>\n"
    + "\t<PresetList category=\"Unknown\">\n" + preset(' name="unknown"') + "\t</PresetList>\n"
    + "\t<PresetList category=\"Modulation\">\n"
    + preset("")
    + preset(' name="a&amp;b &lt;&quot;&gt;"')
    + preset(' name="curves"', modulation([
        '<Entry src="22" dst="3"/>',
        '<ControllerROF idx="7" range="0.25"/>',
        '<ControllerROF idx="-2" range="0.75"/>',
        '<ROF idx="99" func="5"/>',
    ]))
    + preset(' name="%s"' % ("n" * 300))
    + "\t</PresetList>\n"
    + "</%s>\n" % ROOT
)
write("reader.xml", reader)

# The document element carries another name.
write("wrongroot.xml", "<Other_Presets>\n\t<PresetList category=\"Modulation\">\n"
      + preset(' name="x"') + "\t</PresetList>\n</Other_Presets>\n")

# A good preset, then an end tag that does not match: the first stays.
write("mismatch.xml", "<%s>\n\t<PresetList category=\"Modulation\">\n" % ROOT
      + preset(' name="before"')
      + "\t\t<Preset name=\"broken\">\n\t\t</Presets>\n"
      + preset(' name="after"') + "\t</PresetList>\n</%s>\n" % ROOT)

# A good preset, then an attribute value beyond the tokenizer's area.
write("longtoken.xml", "<%s>\n\t<PresetList category=\"Modulation\">\n" % ROOT
      + preset(' name="before"')
      + preset(' name="%s"' % ("x" * 5000))
      + preset(' name="after"') + "\t</PresetList>\n</%s>\n" % ROOT)

# An element at the category level that is not "Preset".
write("unexpected.xml", "<%s>\n\t<PresetList category=\"Modulation\">\n" % ROOT
      + preset(' name="before"') + "\t\t<Other/>\n" + preset(' name="after"')
      + "\t</PresetList>\n</%s>\n" % ROOT)

# An additional file for the folder import.
write("extra.XML", "<%s>\n\t<PresetList category=\"Megatrigg\">\n" % ROOT
      + preset(' name="imported"') + "\t</PresetList>\n</%s>\n" % ROOT)
