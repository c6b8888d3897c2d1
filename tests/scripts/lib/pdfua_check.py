#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks a PDF file against the rules of PDF/UA-1 a program can decide, as far as they apply to files
the project writes:

  pdfua_check.py FILE

prints each broken rule (with up to a few places where it is broken) and exits 1, or prints that the
file passes and exits 0; 2 when the file cannot be read. The rules: the file says it is tagged and
PDF/UA-1, has a structure tree, a language, a title in its metadata that readers show; every drawing
operator of every page lies in a marked-content sequence that belongs to the structure tree (its MCID
leads back through the parent tree to the element that holds it) or in an artifact; the structure uses
standard types (or maps its own to them); figures have an alternative text; tables are made of rows of
cells and have heading cells; annotations belong to the structure (links to Link elements) and say what
they are; pages with annotations take their tab order from the structure; every font is embedded and
maps its codes to Unicode.

It reads the file with pikepdf (Debian's python3-pikepdf, on qpdf): content streams are parsed into
operators by qpdf's own parser, which a hand-made reading of qpdf --qdf output would have to redo.
"""
import sys
import xml.etree.ElementTree as ET

import pikepdf
from pikepdf import Array, Dictionary, Name

# The standard structure types of PDF 1.7 (ISO 32000-1, 14.8.4).
STANDARD_TYPES = {
    "Document", "Part", "Art", "Sect", "Div", "BlockQuote", "Caption", "TOC", "TOCI", "Index",
    "NonStruct", "Private", "P", "H", "H1", "H2", "H3", "H4", "H5", "H6", "L", "LI", "Lbl", "LBody",
    "Table", "TR", "TH", "TD", "THead", "TBody", "TFoot", "Span", "Quote", "Note", "Reference",
    "BibEntry", "Code", "Link", "Annot", "Ruby", "RB", "RT", "RP", "Warichu", "WT", "WP", "Figure",
    "Formula", "Form",
}
# Operators that put marks on the page: text, path painting, shadings, external objects, inline images.
PAINTING = {"Tj", "TJ", "'", '"', "S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "sh", "Do", "INLINE IMAGE"}
NS_RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
NS_DC = "http://purl.org/dc/elements/1.1/"
NS_PDFUAID = "http://www.aiim.org/pdfua/ns/id/"
# Places shown for a rule broken many times.
SHOWN = 5


def text_of(value):
    """A string object's text; empty for anything else."""
    return str(value).strip() if isinstance(value, pikepdf.String) else ""


def dictionary(value):
    return value if isinstance(value, Dictionary) else Dictionary()


def inherited(page, key):
    """A page attribute, from the page or the nearest node of the page tree above it that has it."""
    node, depth = page, 0
    while isinstance(node, Dictionary) and depth < 64:
        if key in node:
            return node.get(key)
        node, depth = node.get("/Parent"), depth + 1
    return None


class Checker:
    def __init__(self, pdf):
        self.pdf = pdf
        self.broken = {}  # rule -> places
        self.role_map = {}
        # (page object, MCID) -> element object, from the structure tree
        self.tree_mcids = {}
        # annotation object -> element object, from the structure tree's object references
        self.tree_annots = {}
        self.elements = {}  # element object -> its dictionary

    def fail(self, rule, place=""):
        self.broken.setdefault(rule, []).append(place)

    def role(self, element):
        """An element's standard type, through the role map."""
        s = str(element.get("/S", ""))[1:]
        seen = set()
        while s not in STANDARD_TYPES and s in self.role_map and s not in seen:
            seen.add(s)
            s = self.role_map[s]
        return s

    # ---- the document ----

    def check_catalog(self):
        root = self.pdf.Root
        mark_info = root.get("/MarkInfo")
        if not isinstance(mark_info, Dictionary) or mark_info.get("/Marked") is not True:
            self.fail("the catalog's MarkInfo says Marked true")
        if not text_of(root.get("/Lang")):
            self.fail("the document has a language (/Lang)")
        prefs = root.get("/ViewerPreferences")
        if not isinstance(prefs, Dictionary) or prefs.get("/DisplayDocTitle") is not True:
            self.fail("readers show the title (ViewerPreferences DisplayDocTitle true)")
        if "/StructTreeRoot" not in root:
            self.fail("the document has a structure tree (StructTreeRoot)")
        self.check_metadata()

    def check_metadata(self):
        metadata = self.pdf.Root.get("/Metadata")
        if metadata is None:
            self.fail("the metadata has a title (dc:title)", "no metadata stream")
            self.fail("the metadata says PDF/UA-1 (pdfuaid:part 1)", "no metadata stream")
            return
        try:
            xmp = ET.fromstring(metadata.read_bytes())
        except ET.ParseError as error:
            self.fail("the metadata is well-formed XML", str(error))
            return
        titles = [li.text for title in xmp.iter("{%s}title" % NS_DC) for li in title.iter("{%s}li" % NS_RDF)]
        if not any(t and t.strip() for t in titles):
            self.fail("the metadata has a title (dc:title)")
        parts = [e.text for e in xmp.iter("{%s}part" % NS_PDFUAID)]
        parts += [d.get("{%s}part" % NS_PDFUAID) for d in xmp.iter("{%s}Description" % NS_RDF)]
        if "1" not in [p.strip() if p else p for p in parts]:
            self.fail("the metadata says PDF/UA-1 (pdfuaid:part 1)")

    # ---- the structure tree ----

    def walk_tree(self):
        root = self.pdf.Root.get("/StructTreeRoot")
        if not isinstance(root, Dictionary):
            return
        role_map = root.get("/RoleMap")
        if isinstance(role_map, Dictionary):
            self.role_map = {str(k)[1:]: str(v)[1:] for k, v in role_map.items()}
        seen = set()
        stack = [(kid, None, None) for kid in self.kids(root.get("/K"))]
        stack.reverse()
        while stack:
            node, parent, page = stack.pop()
            if isinstance(node, int):
                if page is None:
                    self.fail("each MCID of the tree has a page", self.describe(parent))
                else:
                    self.tree_mcids[(page, node)] = parent
                continue
            if not isinstance(node, Dictionary):
                continue
            kind = node.get("/Type")
            if kind == Name.MCR:
                pg = node.get("/Pg")
                pg = pg.objgen if pg is not None else page
                self.tree_mcids[(pg, int(node.get("/MCID", -1)))] = parent
                continue
            if kind == Name.OBJR:
                obj = node.get("/Obj")
                if obj is not None:
                    self.tree_annots[obj.objgen] = parent
                continue
            if node.objgen in seen:
                continue
            seen.add(node.objgen)
            self.elements[node.objgen] = node
            pg = node.get("/Pg")
            page_here = pg.objgen if pg is not None else page
            kids = [(kid, node.objgen, page_here) for kid in self.kids(node.get("/K"))]
            stack.extend(reversed(kids))
        for element in self.elements.values():
            self.check_element(element)

    @staticmethod
    def kids(k):
        if k is None:
            return []
        if isinstance(k, Array):
            return list(k)
        return [k]

    def describe(self, objgen):
        element = self.elements.get(objgen)
        name = self.role(element) if element is not None else "?"
        return "%s element (object %d)" % (name, objgen[0]) if objgen else "the tree's root"

    def parent_role(self, element):
        parent = element.get("/P")
        if isinstance(parent, Dictionary) and parent.get("/Type") != Name.StructTreeRoot:
            return self.role(parent)
        return None

    def check_element(self, element):
        where = self.describe(element.objgen)
        s = str(element.get("/S", ""))[1:]
        role = self.role(element)
        if role not in STANDARD_TYPES:
            self.fail("structure types are standard or mapped to standard ones", "/%s" % s)
        if role == "Figure":
            if not text_of(element.get("/Alt")) and not text_of(element.get("/ActualText")):
                self.fail("figures have an alternative text (Alt)", where)
        parent = self.parent_role(element)
        if role == "TR" and parent not in ("Table", "THead", "TBody", "TFoot"):
            self.fail("table rows lie in tables", "%s under %s" % (where, parent))
        if role in ("TH", "TD") and parent != "TR":
            self.fail("table cells lie in rows", "%s under %s" % (where, parent))
        if role == "Table":
            for kid in self.kids(element.get("/K")):
                if isinstance(kid, Dictionary) and "/S" in kid:
                    if self.role(kid) not in ("TR", "THead", "TBody", "TFoot", "Caption"):
                        self.fail("tables hold rows", "%s holds %s" % (where, self.role(kid)))
                elif isinstance(kid, (int, Dictionary)):
                    self.fail("tables hold rows", "%s holds content of its own" % where)
            if not self.has_heading(element):
                self.fail("tables have heading cells (TH)", where)

    def has_heading(self, table):
        stack = list(self.kids(table.get("/K")))
        while stack:
            node = stack.pop()
            if not isinstance(node, Dictionary) or "/S" not in node:
                continue
            role = self.role(node)
            if role == "TH":
                return True
            if role != "Table":
                stack.extend(self.kids(node.get("/K")))
        return False

    # ---- the parent tree ----

    def number_tree(self, node, out, depth=0):
        if not isinstance(node, Dictionary) or depth > 32:
            return
        nums = node.get("/Nums")
        if isinstance(nums, Array):
            for i in range(0, len(nums) - 1, 2):
                out[int(nums[i])] = nums[i + 1]
        for kid in self.kids(node.get("/Kids")):
            self.number_tree(kid, out, depth + 1)

    # ---- pages ----

    def check_pages(self):
        root = self.pdf.Root.get("/StructTreeRoot")
        parents = {}
        if isinstance(root, Dictionary):
            self.number_tree(root.get("/ParentTree"), parents)
        content_mcids = set()
        fonts = {}
        for number, page in enumerate(self.pdf.pages, start=1):
            obj = page.obj
            mcids = self.check_content(page, number)
            key = obj.get("/StructParents")
            if mcids:
                if key is None:
                    self.fail("pages with marked content have StructParents", "page %d" % number)
                array = parents.get(int(key)) if key is not None else None
                for mcid in sorted(mcids):
                    content_mcids.add((obj.objgen, mcid))
                    holder = self.tree_mcids.get((obj.objgen, mcid))
                    if holder is None:
                        self.fail("every marked-content sequence is in the structure tree or an artifact",
                                  "page %d MCID %d" % (number, mcid))
                        continue
                    if key is None:
                        continue
                    if not isinstance(array, Array) or mcid >= len(array) or \
                            array[mcid].objgen != holder:
                        self.fail("the parent tree leads each MCID to the element that holds it",
                                  "page %d MCID %d" % (number, mcid))
            self.check_annotations(obj, number, parents)
            self.collect_fonts(inherited(obj, "/Resources"), fonts, set())
        for (page, mcid), holder in self.tree_mcids.items():
            if (page, mcid) not in content_mcids:
                self.fail("the structure tree's MCIDs are on their pages",
                          "%s: MCID %d of object %d" % (self.describe(holder), mcid, page[0]))
        for font in fonts.values():
            self.check_font(font)

    def check_content(self, page, number):
        """The MCIDs of the page's content; fails drawing outside marked content that counts."""
        mcids = set()
        stack = []  # per open sequence: (is an artifact, MCID or None)
        untagged = 0
        try:
            instructions = pikepdf.parse_content_stream(page)
        except pikepdf.PdfError as error:
            self.fail("page content can be read", "page %d: %s" % (number, error))
            return mcids
        for instruction in instructions:
            operator = str(instruction.operator)
            operands = instruction.operands
            if operator in ("BDC", "BMC"):
                tag = str(operands[0])[1:] if len(operands) else ""
                mcid = None
                if operator == "BDC" and len(operands) > 1:
                    properties = operands[1]
                    if isinstance(properties, Name):
                        resources = dictionary(inherited(page.obj, "/Resources"))
                        properties = dictionary(resources.get("/Properties")).get(properties)
                    if isinstance(properties, Dictionary) and "/MCID" in properties:
                        mcid = int(properties.MCID)
                        if mcid in mcids:
                            self.fail("each MCID is used once on its page", "page %d MCID %d" % (number, mcid))
                        mcids.add(mcid)
                stack.append((tag == "Artifact", mcid))
            elif operator == "EMC":
                if not stack:
                    self.fail("marked-content sequences are balanced", "page %d: EMC with none open" % number)
                else:
                    stack.pop()
            elif operator in PAINTING:
                if not any(artifact or mcid is not None for artifact, mcid in stack):
                    untagged += 1
        if stack:
            self.fail("marked-content sequences are balanced", "page %d: %d left open" % (number, len(stack)))
        if untagged:
            self.fail("every page's content is tagged or an artifact",
                      "page %d: %d drawing operators outside" % (number, untagged))
        return mcids

    def check_annotations(self, page, number, parents):
        annots = page.get("/Annots")
        if not isinstance(annots, Array) or len(annots) == 0:
            return
        if page.get("/Tabs") != Name.S:
            self.fail("pages with annotations take their tab order from the structure (Tabs /S)",
                      "page %d" % number)
        for annot in annots:
            if not isinstance(annot, Dictionary):
                continue
            subtype = str(annot.get("/Subtype", ""))[1:]
            hidden = int(annot.get("/F", 0)) & 2
            if subtype == "Popup" or hidden:
                continue
            where = "page %d %s annotation (object %d)" % (number, subtype, annot.objgen[0])
            key = annot.get("/StructParent")
            holder = self.tree_annots.get(annot.objgen)
            if holder is None or key is None:
                self.fail("annotations are in the structure tree", where)
            elif parents.get(int(key)) is None or parents[int(key)].objgen != holder:
                self.fail("the parent tree leads each annotation to the element that holds it", where)
            element = self.elements.get(holder) if holder else None
            if subtype == "Link" and element is not None and self.role(element) != "Link":
                self.fail("link annotations lie in Link elements", where)
            alt = text_of(element.get("/Alt")) if element is not None else ""
            if not text_of(annot.get("/Contents")) and not alt:
                self.fail("annotations say what they are (Contents)", where)

    # ---- fonts ----

    def collect_fonts(self, resources, fonts, seen):
        if not isinstance(resources, Dictionary) or (resources.objgen in seen and resources.objgen != (0, 0)):
            return
        seen.add(resources.objgen)
        for font in (v for _, v in dictionary(resources.get("/Font")).items()):
            if isinstance(font, Dictionary):
                fonts[font.objgen if font.objgen != (0, 0) else id(font)] = font
        for xobject in (v for _, v in dictionary(resources.get("/XObject")).items()):
            if isinstance(xobject, pikepdf.Stream) and xobject.get("/Subtype") == Name.Form:
                self.collect_fonts(xobject.get("/Resources"), fonts, seen)

    def check_font(self, font):
        name = str(font.get("/BaseFont", "?"))[1:]
        subtype = font.get("/Subtype")
        if subtype == Name.Type3:
            return
        described = font
        if subtype == Name.Type0:
            descendants = font.get("/DescendantFonts")
            described = descendants[0] if isinstance(descendants, Array) and len(descendants) else Dictionary()
        descriptor = described.get("/FontDescriptor")
        if not isinstance(descriptor, Dictionary) or not any(
                key in descriptor for key in ("/FontFile", "/FontFile2", "/FontFile3")):
            self.fail("fonts are embedded", name)
        if "/ToUnicode" not in font and (subtype == Name.Type0 or "/Encoding" not in font):
            self.fail("fonts map their codes to Unicode (ToUnicode)", name)

    def run(self):
        self.check_catalog()
        self.walk_tree()
        self.check_pages()


def main(argv):
    if len(argv) != 2:
        print("usage: pdfua_check.py FILE", file=sys.stderr)
        return 2
    try:
        pdf = pikepdf.open(argv[1])
    except (pikepdf.PdfError, OSError) as error:
        print("%s: cannot read: %s" % (argv[1], error), file=sys.stderr)
        return 2
    with pdf:
        checker = Checker(pdf)
        checker.run()
    for rule, places in checker.broken.items():
        shown = [p for p in places if p][:SHOWN]
        more = len(places) - len(shown) if shown else 0
        line = "BROKEN: " + rule
        if shown:
            line += ": " + "; ".join(shown) + (" (and %d more)" % more if more > 0 else "")
        print(line)
    if checker.broken:
        print("%s: %d PDF/UA-1 rule(s) broken" % (argv[1], len(checker.broken)))
        return 1
    print("%s: passes the PDF/UA-1 checks" % argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
